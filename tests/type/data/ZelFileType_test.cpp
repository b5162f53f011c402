/*
 * Checks how file types map to file name extensions, in two ways: by asking whether a path matches
 * a type, and by reading the extension list of a type. The lists are shared json-c arrays that the
 * caller borrows, so no test puts them back.
 */
#include "ZelFileType.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <string>

namespace {

TEST(ZelFileType, FileNamesMatchByExtensionIgnoringCase) {
  // Any accepts every path tried, even an empty one, while Folder accepts none, as a name doesn't
  // show that it is a folder. One extension may serve several types: "a.gif" is both an image and
  // a movie. In "archive.tar.csv" the last extension counts. The value 20 stands for a type
  // outside the known ones and matches nothing.
  const struct {
    const char *path;
    ZelFileType type;
    bool matches;
  } cases[] = {
      {"clip.MOV", ZelFileType_Movie, true},
      {"noextension", ZelFileType_Image, false},
      {"noextension", ZelFileType_Any, true},
      {"", ZelFileType_Any, true},
      {"a.gif", ZelFileType_Image, true},
      {"a.gif", ZelFileType_Movie, true},
      {"dir", ZelFileType_Folder, false},
      {"dir.app", ZelFileType_Folder, false},
      {"Photo.JPG", ZelFileType_Image, true},
      {"My.app/", ZelFileType_App, true},
      {"My.app", ZelFileType_App, true},
      {"/Users/me/notes.xml", ZelFileType_Xml, true},
      {"/Users/me.d/notes", ZelFileType_Xml, false},
      {"archive.tar.csv", ZelFileType_Table, true},
      {"song.mp3", ZelFileType_Image, false},
      {"mesh.data", ZelFileType_Mesh, true},
      {"readme.txt", ZelFileType_Data, true},
      {"trailing.", ZelFileType_Image, false},
      {"x.png", static_cast<ZelFileType>(20), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelFileType_isFileOfType(c.path, c.type), c.matches) << c.path << " " << c.type;
  // A null path behaves like a name without an extension: it matches Any but not Image.
  EXPECT_FALSE(ZelFileType_isFileOfType(nullptr, ZelFileType_Image));
  EXPECT_TRUE(ZelFileType_isFileOfType(nullptr, ZelFileType_Any));
}

TEST(ZelFileType, ExtensionsAreBorrowedArraysOrNull) {
  EXPECT_EQ(ZelFileType_getExtensions(ZelFileType_Any), nullptr);
  EXPECT_EQ(ZelFileType_getExtensions(ZelFileType_Folder), nullptr);
  EXPECT_EQ(ZelFileType_getExtensions(static_cast<ZelFileType>(13)), nullptr);

  // Length, first and last entry pin down each list without repeating it. The App list holds
  // "app/" as well as "app", in line with "My.app/" matching above.
  const struct {
    ZelFileType type;
    size_t count;
    const char *first;
    const char *last;
  } cases[] = {
      {ZelFileType_Audio, 10, "wav", "amr"}, {ZelFileType_Image, 22, "png", "pct"},
      {ZelFileType_Mesh, 1, "data", "data"}, {ZelFileType_Movie, 11, "mov", "qt"},
      {ZelFileType_Scene, 34, "3ds", "stl"}, {ZelFileType_Feed, 2, "rss", "rdf"},
      {ZelFileType_App, 2, "app", "app/"},   {ZelFileType_Data, 2, "icc", "txt"},
      {ZelFileType_Json, 1, "json", "json"}, {ZelFileType_Table, 2, "csv", "tsv"},
      {ZelFileType_Xml, 1, "xml", "xml"},
  };
  for (const auto &c : cases) {
    json_object *extensions = ZelFileType_getExtensions(c.type);
    // These checks are fatal because the lines below depend on them: a null array has no elements
    // to read, and with a length of 0 the index count - 1 would wrap around.
    ASSERT_NE(extensions, nullptr) << c.type;
    ASSERT_EQ(json_object_get_type(extensions), json_type_array);
    const size_t count = json_object_array_length(extensions);
    ASSERT_EQ(count, c.count) << c.type;
    EXPECT_STREQ(json_object_get_string(json_object_array_get_idx(extensions, 0)), c.first);
    EXPECT_STREQ(json_object_get_string(json_object_array_get_idx(extensions, count - 1)), c.last);
  }
  // The same table every time.
  EXPECT_EQ(ZelFileType_getExtensions(ZelFileType_Xml), ZelFileType_getExtensions(ZelFileType_Xml));
}

} // namespace
