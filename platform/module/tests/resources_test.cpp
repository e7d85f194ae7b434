// String tables and resource blobs registered per module.
#include "platform/module/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/module/module.h"

namespace {

// Checks that strings and binary resources are kept per module and that tables can be stacked. The
// program's table is registered at static initialisation and stays for the whole run, so these
// three ids are there for the tests below. Other tables live in inner scopes, whose end must
// remove their entries and uncover what they had replaced. A null module handle means the program
// in these lookups.
const sys::StringEntry kProgramStrings[] = {{128, "Lumetra\n\nLumetra"}, {41217, "Build"}, {5, ""}};
sys::ResourceRegistrar gProgramStrings(kProgramStrings);

// These match functions exported by the fixture that take no module handle, so the lookup happens
// on behalf of the fixture itself.
typedef int (*LoadStringFn)(UINT, char*, int);
typedef size_t (*DialogSizeFn)(UINT);

TEST(LoadString, ProgramTableWithBufferRules) {
  char buf[8];
  // The result counts characters without the terminator: 5 for "Build", though 6 bytes are
  // written.
  EXPECT_EQ(LoadString(nullptr, 41217, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Build");
  EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 41217, buf, 6), 5);  // exactly big enough
  // Room for 5 bytes leaves 4 characters and the terminator, and the result is the shortened
  // length.
  EXPECT_EQ(LoadString(nullptr, 41217, buf, 5), 4);                    // one too small: cut
  EXPECT_STREQ(buf, "Buil");
  // LoadStringText needs no buffer: these 16 characters would not have fitted into buf.
  EXPECT_EQ(sys::LoadStringText(nullptr, 128), "Lumetra\n\nLumetra");
}

TEST(LoadString, MissingIdGivesEmptyTextAndZero) {
  // Filled beforehand, so an empty buffer afterwards proves that the call wrote the terminator.
  char buf[8] = "junk";
  EXPECT_EQ(LoadString(nullptr, 40960, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  strcpy(buf, "junk");
  EXPECT_EQ(LoadString(nullptr, 5, buf, sizeof buf), 0);  // present but empty
  EXPECT_STREQ(buf, "");
  // With no room or no buffer there is nowhere to put even a terminator, and the result is 0.
  EXPECT_EQ(LoadString(nullptr, 41217, buf, 0), 0);
  EXPECT_EQ(LoadString(nullptr, 41217, nullptr, 8), 0);
}

TEST(LoadString, EndOfARegistrarTakesOnlyItsOwnEntries) {
  static const sys::StringEntry kMore[] = {{900, "more"}};
  {
    // The inner scope ends this registrar while gProgramStrings, registered for the same module,
    // is still alive.
    sys::ResourceRegistrar more(kMore);
    EXPECT_EQ(sys::LoadStringText(nullptr, 900), "more");
  }
  // A second table of the same module (a host sharing this layer with its plug-ins) ends: the first
  // table's texts stay.
  EXPECT_EQ(sys::LoadStringText(nullptr, 128), "Lumetra\n\nLumetra");
  EXPECT_EQ(sys::LoadStringText(nullptr, 41217), "Build");
  EXPECT_EQ(sys::LoadStringText(nullptr, 900), "");
}

TEST(LoadString, EachModuleHasItsOwnTable) {
  HMODULE h = LoadLibrary("FixtureWithExport.dll");
  ASSERT_NE(h, nullptr);
  auto load = reinterpret_cast<LoadStringFn>(GetProcAddress(h, "FixtureLoadString"));
  auto dialog = reinterpret_cast<DialogSizeFn>(GetProcAddress(h, "FixtureDialogSize"));
  ASSERT_NE(load, nullptr);
  ASSERT_NE(dialog, nullptr);
  char buf[32];
  // Seven characters, as the trailing space counts.
  EXPECT_EQ(load(40960, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Error: ");
  EXPECT_EQ(load(41217, buf, sizeof buf), 0);  // the program's string is not the module's
  // The size includes the terminator: 10 characters and 1 byte make 11.
  EXPECT_EQ(dialog(283), sizeof "dialog 283");
  EXPECT_EQ(dialog(284), 0u);
  // The separation holds the other way too: the fixture's string 40960 is not visible through the
  // program's handle.
  EXPECT_EQ(LoadString(nullptr, 40960, buf, sizeof buf), 0);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Resources, BlobsByTypeAndIdAndLaterRegistrationWins) {
  static const char first[] = "menu v1";
  static const char second[] = "menu v2!";
  HMODULE self = GetModuleHandle(nullptr);
  // Registered directly and not through a registrar, so no scope end takes these entries back;
  // other tests in this program should avoid menu 128.
  sys::RegisterResource(self, RT_MENU, 128, first, sizeof first);
  sys::RegisterResource(self, RT_MENU, 128, second, sizeof second);
  sys::ResourceBlob blob;
  ASSERT_TRUE(sys::FindResourceBlob(nullptr, RT_MENU, 128, &blob));
  // Compares addresses, not contents: the lookup hands back the registered pointer, so the data
  // must stay alive as long as it can be found. Hence the static arrays.
  EXPECT_EQ(blob.data, second);
  EXPECT_EQ(blob.size, sizeof second);
  // Type and id together form the key: the same id under another type, or the next id under this
  // type, finds nothing.
  EXPECT_FALSE(sys::FindResourceBlob(nullptr, RT_DIALOG, 128, &blob));
  EXPECT_FALSE(sys::FindResourceBlob(nullptr, RT_MENU, 129, &blob));
  EXPECT_EQ(gProgramStrings.module(), self);
}

TEST(Resources, IdsOfOneTypeAscendingAndPerModule) {
  static const char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
  static const sys::ResourceEntry kBlobs[] = {{RT_DIALOG, 310, a, sizeof a},
                                              {RT_MENU, 305, b, sizeof b},
                                              {RT_DIALOG, 302, c, sizeof c},
                                              {RT_BITMAP, 1, d, sizeof d}};
  {
    sys::ResourceRegistrar own(kBlobs);
    // Registered as 310 then 302 with a menu between them, yet listed in ascending order and
    // without the menu.
    EXPECT_EQ(sys::ResourceIds(nullptr, RT_DIALOG), (std::vector<UINT>{302, 310}));
    EXPECT_EQ(sys::ResourceIds(GetModuleHandle(nullptr), RT_BITMAP), (std::vector<UINT>{1}));
    EXPECT_EQ(sys::ResourceIds(nullptr, RT_TOOLBAR), std::vector<UINT>{});
  }
  // What an ended registrar held is no longer walked.
  EXPECT_EQ(sys::ResourceIds(nullptr, RT_DIALOG), std::vector<UINT>{});

  // A plug-in's resources are under its own handle only.
  HMODULE h = LoadLibrary("FixtureWithExport.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(sys::ResourceIds(h, RT_DIALOG), (std::vector<UINT>{120, 283}));
  EXPECT_EQ(sys::ResourceIds(h, RT_MENU), (std::vector<UINT>{200}));
  // The fixture does have string 40960, but string tables are not listed as resources of type
  // RT_STRING.
  EXPECT_EQ(sys::ResourceIds(h, RT_STRING), std::vector<UINT>{});
  EXPECT_TRUE(FreeLibrary(h));
  // An unknown handle gives an empty list, just like a module without such resources.
  EXPECT_EQ(sys::ResourceIds(reinterpret_cast<HMODULE>(0x10), RT_DIALOG), std::vector<UINT>{});
}

}  // namespace

namespace {

TEST(LoadString, AReplacedTextComesBackWhenTheReplacingTableEnds) {
  // A host sharing this layer with its plug-ins keeps one table; a plug-in that loads later gives a
  // text of the same id and then unloads.
  static const sys::StringEntry kHost[] = {{40961, "Warning: "}, {901, "host"}};
  static const sys::StringEntry kPlugIn[] = {{40961, "Warning- "}, {902, "plug-in"}};
  static const char hostMenu[] = "host menu", plugInMenu[] = "plug-in menu!";
  static const sys::ResourceEntry kHostBlobs[] = {{RT_MENU, 140, hostMenu, sizeof hostMenu}};
  static const sys::ResourceEntry kPlugInBlobs[] = {{RT_MENU, 140, plugInMenu, sizeof plugInMenu}};
  // One registrar can hold strings and blobs together; both kinds must come back when the later
  // one ends.
  sys::ResourceRegistrar host(kHost, kHostBlobs);
  {
    sys::ResourceRegistrar plugIn(kPlugIn, kPlugInBlobs);
    EXPECT_EQ(sys::LoadStringText(nullptr, 40961), "Warning- ");
  }
  // The host's entry was covered, not overwritten, so it serves again; 902 belonged to the ended
  // table alone and is gone.
  EXPECT_EQ(sys::LoadStringText(nullptr, 40961), "Warning: ");
  EXPECT_EQ(sys::LoadStringText(nullptr, 901), "host");
  EXPECT_EQ(sys::LoadStringText(nullptr, 902), "");
  sys::ResourceBlob blob;
  ASSERT_TRUE(sys::FindResourceBlob(nullptr, RT_MENU, 140, &blob));
  EXPECT_EQ(blob.data, hostMenu);
  EXPECT_EQ(blob.size, sizeof hostMenu);
}

TEST(LoadString, TheNewestOfSeveralLiveTablesServesAfterOneEnds) {
  static const sys::StringEntry kA[] = {{903, "a"}};
  static const sys::StringEntry kB[] = {{903, "b"}};
  static const sys::StringEntry kC[] = {{903, "c"}};
  sys::ResourceRegistrar a(kA);
  // Held by pointer so that b can be ended by hand while a, declared before it, is still alive.
  auto b = std::make_unique<sys::ResourceRegistrar>(kB);
  {
    sys::ResourceRegistrar c(kC);
    EXPECT_EQ(sys::LoadStringText(nullptr, 903), "c");
  }
  // With c gone the newest live table is b, not the first one registered; after b ends, a serves.
  EXPECT_EQ(sys::LoadStringText(nullptr, 903), "b");
  b.reset();
  EXPECT_EQ(sys::LoadStringText(nullptr, 903), "a");
}

}  // namespace
