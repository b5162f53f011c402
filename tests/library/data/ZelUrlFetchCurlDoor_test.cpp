// libcurl is loaded at the first network fetch, once per process: each case runs in a child
// process of its own (this process never opens the door).
#include "ZelUrlFetch.h"
#include "ZelUrlFetchCurl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZelChildProcessTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A local URL nothing listens on: a port that was bound and closed again.
std::string refusedUrl() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
    ADD_FAILURE() << "No local port could be bound";
  getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
  close(s);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

bool fetches(const std::string &url) {
  void *data = nullptr;
  uint64_t length = 0;
  const bool ok = ZelUrl_fetch(url.c_str(), &data, &length);
  if (ok)
    free(data);
  return ok;
}

class CurlDoor : public testing::Test {
protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("brisquel-curl-door-" + std::to_string(getpid()));
    std::ofstream(file_) << "local";
  }
  void TearDown() override { fs::remove(file_); }
  fs::path file_;
};

TEST_F(CurlDoor, LibcurlIsLoadedAtTheFirstNetworkFetchOnly) {
  const std::string url = refusedUrl();
  ZelTestChildOutcome outcome = ZelTest_inChild([&] {
    if (ZelTest_isMapped("libcurl"))
      return 1;
    // Files and data: URLs are read without it.
    if (!fetches(file_.string()) || !fetches("file://" + file_.string()) || !fetches("data:,x"))
      return 2;
    if (ZelTest_isMapped("libcurl"))
      return 3;
    // Refused, so it fails: but through libcurl, now loaded.
    if (fetches(url))
      return 4;
    return ZelTest_isMapped("libcurl") ? 0 : 5;
  });
  EXPECT_EQ(outcome.status, 0) << "1, 3: mapped too early; 2: a local fetch failed; 4: fetched; 5: never loaded\n"
                               << outcome.err;
  EXPECT_NE(outcome.err.find("Error: cURL request failed: "), std::string::npos) << outcome.err;
}

TEST_F(CurlDoor, WithoutLibcurlANetworkFetchFailsAndLocalOnesStillWork) {
  const std::string url = refusedUrl();
  ZelTestChildOutcome outcome = ZelTest_inChild([&] {
    ZelUrlFetchCurl_setLibraryNameForTesting("libbrisquel-missing-curl.so.4");
    // Twice: the door stays closed, and says why each time.
    if (fetches(url) || fetches("https://127.0.0.1:1/"))
      return 1;
    if (!fetches(file_.string()) || !fetches("data:,x"))
      return 2;
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << "1: a network fetch succeeded; 2: a local fetch failed\n" << outcome.err;
  const std::string expected = "Error: cURL couldn't be loaded: libbrisquel-missing-curl.so.4";
  const size_t first = outcome.err.find(expected);
  ASSERT_NE(first, std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find(expected, first + 1), std::string::npos) << outcome.err;
}

} // namespace
