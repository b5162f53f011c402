/*
 * Checks normalising, splitting, escaping and decoding of URLs, along with their JSON, summary and
 * bundle forms. A global environment creates a scratch folder and enters it before any test runs;
 * the UrlNormalization fixture then points HOME at that folder and empties it after each test.
 * Texts returned by the functions start with count 0, so Owned holds them and turns null into
 * nullopt for comparison. Most tests walk a table of inputs and name the failing one in the
 * message.
 */
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ZelHeap.h"
#include "ZelText.h"
#include "ZelUrl.h"

namespace fs = std::filesystem;

namespace {

// Takes over a new text (count 0) and releases it at the end of the scope.
class Owned {
public:
  explicit Owned(ZelText text) : m_text(text) { ZelRetain(m_text); }
  ~Owned() { ZelRelease(m_text); }
  // A copy would release in its destructor a reference that it never took.
  Owned(const Owned &) = delete;
  Owned &operator=(const Owned &) = delete;
  const char *get() const { return m_text; }
  // Copies the text, so the result outlives this object. Null and empty text stay distinct.
  std::optional<std::string> value() const { return m_text ? std::optional<std::string>(m_text) : std::nullopt; }

private:
  ZelText m_text;
};

std::optional<std::string> normalized(const char *url, unsigned int flags = 0) {
  // The temporary Owned lives until the end of the full expression, so the string is copied before
  // the text is released.
  return Owned(ZelUrl_normalize(url, flags)).value();
}

// Resolves symbolic links, so that expected URLs match the working directory as the system reports
// it. If that fails, the path is used unchanged.
std::string realPath(const fs::path &p) {
  char resolved[PATH_MAX];
  return realpath(p.c_str(), resolved) ? resolved : p.string();
}

void touch(const fs::path &p) {
  std::ofstream(p) << "x";
}

// Counterpart of environment(): nullopt removes the variable, whereas an empty string sets it to
// an empty value. This lets the fixture restore a variable that wasn't set before.
void setEnvironment(const char *name, const std::optional<std::string> &value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

std::optional<std::string> environment(const char *name) {
  const char *v = getenv(name);
  // Copied at once, because a later setenv or unsetenv may invalidate the pointer from getenv.
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// The composition's working directory is read once, at its first use: the whole program runs
// in one scratch folder, made before any test.
class ScratchWorkingDirectory : public ::testing::Environment {
public:
  void SetUp() override {
    char pattern[] = "/tmp/zel-url-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder() = realPath(pattern);
    fs::current_path(folder());
  }
  void TearDown() override {
    // The process leaves the folder before deleting it, so that its working directory never points
    // to a removed folder.
    fs::current_path("/");
    fs::remove_all(folder());
  }
  static std::string &folder() {
    static std::string f;
    return f;
  }
};

// Static registration makes SetUp run before the first test, and thus before the first use of the
// working directory. GoogleTest deletes the object.
const auto *const scratch = ::testing::AddGlobalTestEnvironment(new ScratchWorkingDirectory);

// HOME is the scratch folder while a test runs, and what the test puts there goes afterwards.
class UrlNormalization : public ::testing::Test {
protected:
  void SetUp() override {
    m_folder = ScratchWorkingDirectory::folder();
    // The old values have to be recorded before the lines below change them.
    for (const char *name : {"HOME", "TMPDIR"})
      m_saved.emplace_back(name, environment(name));
    setenv("HOME", m_folder.c_str(), 1);
    unsetenv("TMPDIR");
  }
  void TearDown() override {
    for (auto &[name, value] : m_saved)
      setEnvironment(name.c_str(), value);
    // Only the contents go. The folder itself stays, since it is the working directory for the
    // tests that follow.
    for (const auto &entry : fs::directory_iterator(m_folder))
      fs::remove_all(entry.path());
  }

  std::string m_folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(UrlNormalization, urlsWithASchemeKeepEverythingButSpacesAndHighBytes) {
  // Existing escapes are kept, so "%20" doesn't become "%2520". The letter ü is the two UTF-8
  // bytes C3 and BC, each of which gets its own escape. A slash that is the whole path after the
  // host is dropped.
  const struct {
    const char *url;
    const char *expected;
  } cases[] = {
      {"https://h/a b", "https://h/a%20b"}, {"https://h/", "https://h"},
      {"http://h/ü", "http://h/%C3%BC"},    {"http://h/a%20b?q=1#f", "http://h/a%20b?q=1#f"},
      {"data:,a b", "data:,a%20b"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(normalized(c.url), c.expected) << c.url;
}

TEST_F(UrlNormalization, pathsBecomeEscapedFileUrlsWithOneSlash) {
  touch(m_folder + "/a b.txt");
  touch(m_folder + "/notes.txt");
  fs::create_directory(m_folder + "/sub");
  const std::string base = "file:" + m_folder;
  // File URLs are decoded and escaped again, so "a%20b.txt" comes out unchanged, while in a plain
  // path "%" is an ordinary character and "100%" becomes "100%25". Trailing slashes go, which
  // leaves "file:" for "/". HOME and the working directory are the same folder here, so "~" and
  // the empty path give the same URL. With the defaultHttp flag, "notes.txt" is taken as a host
  // even though such a file exists.
  const struct {
    std::string url;
    unsigned int flags;
    std::string expected;
  } cases[] = {
      {"file://" + m_folder + "/a%20b.txt", 0, base + "/a%20b.txt"},
      {"file:" + m_folder + "/a%20b.txt", 0, base + "/a%20b.txt"},
      {m_folder + "/a b.txt", 0, base + "/a%20b.txt"},
      {"/", 0, "file:"},
      {"", 0, base},
      {"notes.txt", 0, base + "/notes.txt"},
      {"notes.txt", ZelUrlNormalize_defaultHttp, "http://notes.txt"},
      {"sub/../notes.txt", 0, base + "/notes.txt"},
      {"sub/", 0, base + "/sub"},
      {"~/notes.txt", 0, base + "/notes.txt"},
      {"~", 0, base},
      {"/nothing-here/a:b", 0, "file:/nothing-here/a%3Ab"},
      {"/nothing-here/ü 100%", 0, "file:/nothing-here/%C3%BC%20100%25"},
      {"/nothing-here/q?#&=;@$+,\"", 0, "file:/nothing-here/q%3F%23%26%3D%3B%40%24%2B%2C%22"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(normalized(c.url.c_str(), c.flags), c.expected) << c.url << " flags " << c.flags;
}

TEST_F(UrlNormalization, nullGivesNull) {
  EXPECT_EQ(ZelUrl_normalize(nullptr, 0), nullptr);
}

// Decoding never gives a path segment a separator: "a%2F..%2F..%2Fetc" is one name, and no
// file can have it, so the URL is refused for reading and for writing.
TEST_F(UrlNormalization, aFileUrlWithAnEncodedSlashNamesNoFile) {
  // Upper and lower case hex digits are both covered, each for reading and for writing.
  for (unsigned int flags : {0u, unsigned{ZelUrlNormalize_forWriting}})
    for (const char *url : {"file:///tmp/a%2F..%2F..%2Fetc%2Fpasswd", "file:/tmp/x%2fy"}) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(ZelUrl_normalize(url, flags), nullptr) << url << " flags " << flags;
      EXPECT_NE(testing::internal::GetCapturedStderr().find("can't be part of a file name"), std::string::npos);
    }
  // In a plain path "%2F" is three ordinary characters. Only its "%" is escaped, which gives
  // "%252F".
  EXPECT_EQ(normalized("/nothing-here/a%2Fb"), "file:/nothing-here/a%252Fb") << "a path is taken as it is";
  // Left uninitialised because the call is expected to fail and nothing reads them afterwards.
  ZelText path, folder, fileName, extension;
  EXPECT_FALSE(ZelUrl_getFileParts("file:/a/b%2Fc.txt", &path, &folder, &fileName, &extension));
}

TEST_F(UrlNormalization, missingTmpPathsGoToTheUserTemporaryFolderUnlessWritten) {
  fs::create_directory(m_folder + "/T");
  // TMPDIR ends with a slash here, and the expected URL still has a single slash before the name.
  // The fixture's TearDown restores the variable.
  setenv("TMPDIR", (m_folder + "/T/").c_str(), 1);
  EXPECT_EQ(normalized("/tmp/zel-nothing-here"), "file:" + m_folder + "/T/zel-nothing-here");
  EXPECT_EQ(normalized("/tmp/zel-nothing-here", ZelUrlNormalize_forWriting), "file:/tmp/zel-nothing-here");
}

TEST(UrlParts, splitsUrlsIntoTheirParts) {
  // The optional members tell an absent part (nullopt) from one that is present but empty.
  struct Expected {
    std::optional<std::string> scheme, user, host;
    int64_t port;
    std::optional<std::string> path, query, fragment;
  };
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char *url;
    Expected expected;
  } cases[] = {
      {"https://u@h/p?q=1#f", {"https", "u", "h", 443, "/p", "q=1", "f"}},
      {"http://h:8080", {"http", none, "h", 8080, none, none, none}},
      {"http://h/a%20b", {"http", none, "h", 80, "/a%20b", none, none}},
      {"ftp://h/x", {"ftp", none, "h", 0, "/x", none, none}},
      {"file:/Users/me/x", {"file", none, none, 0, "/Users/me/x", none, none}},
      {"file:///x", {"file", none, none, 0, "/x", none, none}},
      {"file:///x/y?q#f", {"file", none, none, 0, "/x/y", "q", "f"}},
      {"file://host/x", {"file", none, "host", 0, "/x", none, none}},
      {"data:,abc", {"data", none, none, 0, none, none, none}},
  };
  for (const auto &c : cases) {
    ZelText scheme, user, host, path, query, fragment;
    // Starts at -1 because 0 is an expected result: a call that forgot to write the port would
    // otherwise go unnoticed.
    int64_t port = -1;
    ASSERT_TRUE(ZelUrl_getParts(c.url, &scheme, &user, &host, &port, &path, &query, &fragment)) << c.url;
    // Ownership is taken only after the fatal check above, since on failure the pointers may never
    // have been written.
    Owned s(scheme), u(user), h(host), p(path), q(query), f(fragment);
    EXPECT_EQ(s.value(), c.expected.scheme) << c.url;
    EXPECT_EQ(u.value(), c.expected.user) << c.url;
    EXPECT_EQ(h.value(), c.expected.host) << c.url;
    EXPECT_EQ(port, c.expected.port) << c.url;
    EXPECT_EQ(p.value(), c.expected.path) << c.url;
    EXPECT_EQ(q.value(), c.expected.query) << c.url;
    EXPECT_EQ(f.value(), c.expected.fragment) << c.url;
  }
}

TEST(UrlParts, failsForWhatIsNoUrl) {
  // The cast gives the null entry the same type as the literals, without which the list's element
  // type couldn't be deduced.
  for (const char *url : {(const char *)nullptr, "", "no scheme here", "mailto:a@b", "file:///a b", "http://"})
    EXPECT_FALSE(ZelUrl_getParts(url, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        << (url ? url : "null");
}

TEST(UrlParts, everyOutParameterMayBeLeftOut) {
  int64_t port = 0;
  EXPECT_TRUE(ZelUrl_getParts("https://h/p", nullptr, nullptr, nullptr, &port, nullptr, nullptr, nullptr));
  EXPECT_EQ(port, 443);
}

TEST(UrlFileParts, splitsTheFolderNameAndExtension) {
  const std::nullopt_t none = std::nullopt;
  // The name is split at its last dot, so "c.tar.gz" gives "c.tar" and "gz". A dot in a folder
  // name, as in "/a.d/b", doesn't start an extension. The folder keeps its trailing slash, and a
  // path ending in one has an empty name but no extension at all. Unlike the parts above, these
  // are decoded.
  const struct {
    const char *url;
    std::optional<std::string> path, folder, fileName, extension;
  } cases[] = {
      {"file:/a/b/c.tar.gz", "/a/b/c.tar.gz", "/a/b/", "c.tar", "gz"},
      {"file:/a/b/", "/a/b/", "/a/b/", "", none},
      {"file:///a/b%20c", "/a/b c", "/a/", "b c", none},
      {"file:name.txt", "name.txt", none, "name", "txt"},
      {"file:/a.d/b", "/a.d/b", "/a.d/", "b", none},
  };
  for (const auto &c : cases) {
    ZelText path, folder, fileName, extension;
    ASSERT_TRUE(ZelUrl_getFileParts(c.url, &path, &folder, &fileName, &extension)) << c.url;
    Owned p(path), d(folder), n(fileName), e(extension);
    EXPECT_EQ(p.value(), c.path) << c.url;
    EXPECT_EQ(d.value(), c.folder) << c.url;
    EXPECT_EQ(n.value(), c.fileName) << c.url;
    EXPECT_EQ(e.value(), c.extension) << c.url;
  }
  ZelText path, folder, fileName, extension;
  for (const char *url : {(const char *)nullptr, "", "http://h/a.txt", "/a/b.txt"})
    EXPECT_FALSE(ZelUrl_getFileParts(url, &path, &folder, &fileName, &extension)) << (url ? url : "null");
}

TEST(UrlPosixPath, decodesFileUrlsAndKeepsColons) {
  // Decoding happens once: "%252F" becomes the literal text "%2F" and is accepted, while "%25%2F"
  // contains a real encoded slash and is refused. An escape cut off at the end, as in "b%2", is
  // dropped. A plain path isn't a file URL and gives null.
  const struct {
    const char *url;
    std::optional<std::string> expected;
  } cases[] = {
      {"file:/a/b%20c", "/a/b c"},
      {"file:///a/b", "/a/b"},
      // Colons are legal in file names here: a:b names the file a:b, not a look-alike.
      {"file:/a/a%3Ab", "/a/a:b"},
      {"file:/a/a:b", "/a/a:b"},
      {"file:/a/%C3%BC", "/a/ü"},
      {"file:/a/b%2", "/a/b"},
      // An encoded "/" would split the segment in two: no file is named.
      {"file:/a/b%2Fc", std::nullopt},
      {"file:/a/b%2fc", std::nullopt},
      {"file:/a/b%25%2F", std::nullopt},
      {"file:/a/b%252F", "/a/b%2F"},
      {"http://h/a", std::nullopt},
      {"/a/b", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Owned(ZelUrl_getPosixPath(c.url)).value(), c.expected) << c.url;
  EXPECT_EQ(ZelUrl_getPosixPath(nullptr), nullptr);
}

TEST(UrlPosixPath, roundTripsANameWithAColonThroughNormalization) {
  // The space becomes %20 and the colon %3A, and decoding has to bring back exactly the same name.
  Owned url(ZelUrl_normalize("/nothing-here/report 2:1.xml", ZelUrlNormalize_forWriting));
  EXPECT_STREQ(url.get(), "file:/nothing-here/report%202%3A1.xml");
  EXPECT_EQ(Owned(ZelUrl_getPosixPath(url.get())).value(), "/nothing-here/report 2:1.xml");
}

TEST(UrlEscaping, escapesAndDecodesPercentForms) {
  // The decoder turns %41 into "A", drops malformed escapes and, unlike ZelUrl_getPosixPath, does
  // turn %2F into a slash. A decoded zero byte ends the text, so "a%00b" gives "a". The two
  // escapers complement each other: escapePosixPath leaves high bytes alone, while escapeUTF8
  // escapes those and leaves the space.
  const struct {
    ZelText (*function)(ZelText);
    const char *input;
    const char *expected;
  } cases[] = {
      {ZelUrl_decodeRFC3986, "a%41%", "aA"},
      {ZelUrl_decodeRFC3986, "%zz", ""},
      {ZelUrl_decodeRFC3986, "a%4", "a"},
      {ZelUrl_decodeRFC3986, "%2f%2F%c3%bc", "//ü"},
      {ZelUrl_decodeRFC3986, "a%00b", "a"},
      {ZelUrl_escapePosixPath, "/a b:c%\x01", "/a%20b%3Ac%25%01"},
      {ZelUrl_escapePosixPath, "/ü/\xEA\x9E\x89", "/ü/\xEA\x9E\x89"},
      {ZelUrl_escapeUTF8, "/ü a", "/%C3%BC a"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Owned(c.function(c.input)).value(), c.expected) << c.input;
  EXPECT_EQ(ZelUrl_decodeRFC3986(nullptr), nullptr);
  EXPECT_EQ(ZelUrl_escapePosixPath(nullptr), nullptr);
  EXPECT_EQ(ZelUrl_escapeUTF8(nullptr), nullptr);
}

TEST(UrlTests, schemesAndRelativePaths) {
  // The two answers aren't opposites: "/x", "~/x" and the empty text are neither. A single letter
  // before the colon is no scheme, so "c:/x" counts as relative, and so do names whose would-be
  // scheme starts with a digit or contains a space.
  const struct {
    const char *text;
    bool hasScheme;
    bool isRelative;
  } cases[] = {
      {"ab:c", true, false}, {"http://h", true, false}, {"a+b-c.d:x", true, false}, {"c:/x", false, true},
      {"1a:b", false, true}, {"a b:c", false, true},    {"~/x", false, false},      {"/x", false, false},
      {"x/y", false, true},  {"ab", false, true},       {"", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ZelUrl_urlContainsScheme(c.text), c.hasScheme) << c.text;
    EXPECT_EQ(ZelUrl_isRelativePath(c.text), c.isRelative) << c.text;
  }
  EXPECT_FALSE(ZelUrl_urlContainsScheme(nullptr));
  EXPECT_FALSE(ZelUrl_isRelativePath(nullptr));
}

TEST(UrlExtension, appendsTheFirstExtensionUnlessOneIsThere) {
  // Any extension in the list counts, compared without regard to case, so "photo.JPG" stays as it
  // is. An extension outside the list is kept and the first entry is added after it: "photo.png"
  // becomes "photo.png.jpg".
  json_object *extensions = json_tokener_parse("[\"jpg\", \"jpeg\"]");
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo.JPG", extensions)).value(), "photo.JPG");
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo.jpeg", extensions)).value(), "photo.jpeg");
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo", extensions)).value(), "photo.jpg");
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo.png", extensions)).value(), "photo.png.jpg");
  EXPECT_EQ(ZelUrl_appendFileExtension(nullptr, extensions), nullptr);
  json_object_put(extensions);

  // With an empty list or none there is nothing to append, and the name comes back unchanged.
  json_object *empty = json_tokener_parse("[]");
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo", empty)).value(), "photo");
  json_object_put(empty);
  EXPECT_EQ(Owned(ZelUrl_appendFileExtension("photo", nullptr)).value(), "photo");
}

TEST(UrlBundle, aFolderWithABundleExtensionIsAPackage) {
  char pattern[] = "/tmp/zel-bundle-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  fs::create_directory(folder + "/Tool.app");
  fs::create_directory(folder + "/Plain");
  fs::create_directory(folder + "/Kit.Framework");
  // A plain file with a bundle extension, to show that the name alone isn't enough.
  touch(folder + "/file.app");
  const struct {
    std::string url;
    bool expected;
  } cases[] = {
      {"file:" + folder + "/Tool.app", true},
      {"file:" + folder + "/Tool.app/", true},
      {"file:" + folder + "/Kit.Framework", true},
      {"file:" + folder + "/Plain", false},
      {"file:" + folder + "/file.app", false},
      {"http://h/Tool.app", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelUrl_isBundle(c.url.c_str()), c.expected) << c.url;
  EXPECT_FALSE(ZelUrl_isBundle(nullptr));

  // Both calls answer false, but for different reasons, which the log tells apart: one path
  // doesn't exist, and the other URL is invalid because of its unescaped space.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ZelUrl_isBundle(("file:" + folder + "/Missing.app").c_str()));
  EXPECT_FALSE(ZelUrl_isBundle("file:/a b.app"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Couldn't check '" + ("file:" + folder + "/Missing.app") + "': File not found"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Couldn't check 'file:/a b.app': Invalid URL."), std::string::npos) << log;
  fs::remove_all(folder);
}

TEST(UrlFamily, jsonAndTextForms) {
  json_object *number = json_object_new_int(42);
  Owned fromNumber(ZelUrl_makeFromJson(number));
  json_object_put(number);
  ASSERT_NE(fromNumber.get(), nullptr);
  // JSON that isn't a string gives an empty text rather than null.
  EXPECT_STREQ(fromNumber.get(), "");
  Owned fromNothing(ZelUrl_makeFromJson(nullptr));
  EXPECT_STREQ(fromNothing.get(), "");

  Owned fromString(ZelUrl_makeFromString("\"http://h/a\""));
  EXPECT_STREQ(fromString.get(), "http://h/a");
  EXPECT_STREQ(Owned(ZelUrl_makeFromString("not json")).get(), "");

  // The result is a plain C string that the caller frees with free(), not a counted text to
  // release.
  char *text = ZelUrl_getString("a/b");
  EXPECT_STREQ(text, "\"a\\/b\"");
  free(text);
  text = ZelUrl_getString(nullptr);
  EXPECT_STREQ(text, "\"\"");
  free(text);

  EXPECT_TRUE(ZelUrl_areEqual("http://h", "http://h"));
  EXPECT_FALSE(ZelUrl_areEqual("http://h", nullptr));
  EXPECT_TRUE(ZelUrl_isLessThan("a", "b"));
  // Null sorts after any text tried here, and the retain and release below have to accept it too.
  EXPECT_TRUE(ZelUrl_isLessThan("a", nullptr));
  ZelUrl_retain(nullptr);
  ZelUrl_release(nullptr);
}

TEST(UrlFamily, metadataNamesItsDependencies) {
  json_object *details = json_tokener_parse(ZelUrl__moduleDetails);
  ASSERT_NE(details, nullptr);
  json_object *dependencies = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(details, "dependencies", &dependencies));
  std::vector<std::string> names;
  // The array belongs to details, so the names are copied into strings before details is put back.
  // The comparison also fixes their order.
  for (size_t i = 0; i < json_object_array_length(dependencies); ++i)
    names.emplace_back(json_object_get_string(json_object_array_get_idx(dependencies, i)));
  EXPECT_EQ(names, (std::vector<std::string>{"CoreServices.framework", "ZelInteger", "ZelOsStatus", "ZelText",
                                             "ZelUrlParser"}));
  json_object_put(details);
}

TEST(UrlFamily, summaryIsEscapedForHtmlAndShortened) {
  // The second row is 6 characters over the limit: of 1030 letters the first 1024 remain, followed
  // by an ellipsis.
  const struct {
    std::string url;
    std::string expected;
  } cases[] = {
      {"http://h/<script>&\"'", "http://h/&lt;script&gt;&amp;&quot;&#39;"},
      {std::string(1030, 'a'), std::string(1024, 'a') + "…"},
  };
  for (const auto &c : cases) {
    Owned url(ZelText_make(c.url.c_str()));
    char *summary = ZelUrl_getSummary(url.get());
    EXPECT_EQ(summary, c.expected);
    free(summary);
  }
}

} // namespace
