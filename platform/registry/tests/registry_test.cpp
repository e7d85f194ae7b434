// Behaviour of the emulated registry: keys and typed values, buffer rules, enumeration, deletes, the file, two processes.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives each test its own registry file in a temporary folder, reached through the
// SARVEK_REGISTRY_FILE variable, which is set before the test and removed after it. Tests drive
// the Reg* calls and the preg helpers, then look at the same data by a second path: another
// handle, the text from Disk(), or the file's inode. SetUp names cfg/registry.ini but makes
// neither folder nor file, so a test that places its own content there creates cfg first. tmp_
// must stay declared before root_, which is initialised from it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty root_ would turn file_ into /cfg/registry.ini; a fatal failure here makes gtest
    // skip the test body.
    ASSERT_FALSE(root_.empty());
    file_ = root_ + "/cfg/registry.ini";
    ::setenv("SARVEK_REGISTRY_FILE", file_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("SARVEK_REGISTRY_FILE"); }
  std::string Disk() const { return testsupport::ReadFile(file_); }
  // Opens the key or makes it, and leaves the handle for the caller to close. The check is EXPECT
  // because ASSERT needs a void function, so after a failure the caller may be given nullptr.
  HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                             disposition),
              ERROR_SUCCESS);
    return k;
  }
  testsupport::TempFolder tmp_{"registry_test"};
  std::string root_ = tmp_.Path(), file_;
};

TEST_F(RegistryTest, CreateOpenAndDisposition) {
  HKEY k;
  // The registry is still empty here, so this shows that opening does not create; the same path
  // succeeds through Create just below.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Sarvek\\Lumetra", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  DWORD disp = 0;
  HKEY a = Create(HKEY_CURRENT_USER, "Software\\Sarvek\\Lumetra", &disp);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The same path in other letter case must reach the existing key, not make a second one beside
  // it.
  HKEY b = Create(HKEY_CURRENT_USER, "SOFTWARE\\sarvek\\LUMETRA", &disp);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY)) << "names compared without case";
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\SARVEK", 0, KEY_READ, &k), ERROR_SUCCESS)
      << "the parents were made too";
  EXPECT_EQ(preg::SubKeyNames(HKEY_CURRENT_USER, "Software\\Sarvek"), (std::vector<std::string>{"Lumetra"}))
      << "the case it was made with is kept";
  // A null sub-key gives a further handle to the key behind k, and it is closed separately below
  // along with a, b and k.
  HKEY self;
  EXPECT_EQ(RegOpenKeyEx(k, nullptr, 0, KEY_READ, &self), ERROR_SUCCESS) << "no sub-key: the key itself";
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Sarvek", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND)
      << "roots are apart";
  for (HKEY h : {a, b, self, k}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  // A root is a predefined handle that the test did not open, yet closing it has to report
  // success.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// Stores one value of each of several types, closes the key, and reads them back through a new
// handle with names in partly different case. The file text is checked last, since a round trip
// alone would not show the format on disk.
TEST_F(RegistryTest, TypedValuesRoundTrip) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Sarvek\\Test");
  // Holds the characters the file format has to escape: backslash, double quote and tab. sizeof
  // counts the terminator, so 20 bytes are stored and 20 are expected back.
  const char text[] = "C:\\Projects\\a \"b\"\tc";
  ASSERT_EQ(RegSetValueEx(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  // Four different bytes reveal a wrong byte order: in memory on a little-endian machine they are
  // EF BE AD DE, while the file shows deadbeef.
  DWORD d = 0xDEADBEEF;
  ASSERT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4), ERROR_SUCCESS);
  // Zero bytes and a newline inside the data must survive both a length-based copy and a
  // line-based file.
  const BYTE blob[] = {0, 1, 2, 0xFF, '\n'};
  ASSERT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  // The literal is six bytes: a, 0, b, c, 0 and the compiler's own terminator, which serves as the
  // second zero that ends a multi-string list.
  const char multi[] = "a\0bc\0";
  ASSERT_EQ(RegSetValueEx(k, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);
  // A null name addresses the key's default value, read back below under the empty name. The size
  // 5 is four letters and the terminator.
  ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
  RegCloseKey(k);

  // The expected data is a std::string built with an explicit length, because a plain C string
  // would stop at the first zero byte.
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"path", REG_SZ, std::string(text, sizeof text)},
      {"COUNT", REG_DWORD, std::string("\xEF\xBE\xAD\xDE", 4)},
      {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
      {"Multi", REG_MULTI_SZ, std::string(multi, sizeof multi)},
      {"", REG_SZ, std::string("dflt", 5)},
  };
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Sarvek\\Test", 0, KEY_READ, &k), ERROR_SUCCESS);
  for (const auto& c : cases) {
    // cb carries the buffer size in and the data size out, so it is set to 64 again for each case.
    DWORD type = 0, cb = 64;
    BYTE buf[64];
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, buf, &cb), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), cb), c.data) << c.name;
  }
  RegCloseKey(k);
  EXPECT_NE(Disk().find("[HKEY_CURRENT_USER\\Software\\Sarvek\\Test]\r\n"), std::string::npos);
  EXPECT_NE(Disk().find("\"Count\"=dword:deadbeef\r\n"), std::string::npos);
  // In the file the tab becomes \x09 and is followed by the letter c, itself a hex digit, so the
  // escape has to be exactly two digits wide to read back correctly.
  EXPECT_NE(Disk().find("\"Path\"=\"C:\\\\Projects\\\\a \\\"b\\\"\\x09c\"\r\n"), std::string::npos) << Disk();
}

// Walks the size argument around one six-byte value, "hello" with its terminator: no buffer, a
// buffer of 6, then one of 5. After that come refused arguments and a value without data.
TEST_F(RegistryTest, QueryBufferRules) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Sarvek\\Buf");
  ASSERT_EQ(RegSetValueEx(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6), ERROR_SUCCESS);
  // With a null buffer the starting size of 0 is not an error; the call only reports the 6 bytes
  // needed.
  DWORD type = 0, cb = 0;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, &type, nullptr, &cb), ERROR_SUCCESS) << "size only";
  EXPECT_EQ(cb, 6u);
  char buf[8] = "#######";
  cb = 6;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &cb), ERROR_SUCCESS)
      << "exactly big enough";
  EXPECT_STREQ(buf, "hello");
  std::memcpy(buf, "#######", 8);
  cb = 5;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &cb), ERROR_MORE_DATA)
      << "one too small";
  EXPECT_EQ(cb, 6u) << "the size needed";
  EXPECT_EQ(RegQueryValueEx(k, "Missing", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &cb),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size pointer is refused, since the call could not know how much fits.
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), nullptr),
            ERROR_INVALID_PARAMETER);
  // Null data is an error when a size is given with it, but with size 0 it stores an empty value.
  // That value exists: the query below succeeds with cb 0 instead of reporting that nothing was
  // found.
  EXPECT_EQ(RegSetValueEx(k, "Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegSetValueEx(k, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  cb = 8;
  EXPECT_EQ(RegQueryValueEx(k, "empty", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 0u);
  RegCloseKey(k);
}

// Sub-keys and values follow different orders: sub-keys are sorted by name without case, values
// keep the order in which they were first set. The names are created unsorted and in mixed case so
// that the two rules give visibly different results.
TEST_F(RegistryTest, EnumerationOrderAndBufferRules) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Enum");
  // These paths are relative to k, not to a root, so the handle of an ordinary key serves as a
  // parent too.
  for (const char* sub : {"beta", "Alpha", "gamma"}) RegCloseKey(Create(k, sub));
  DWORD v = 1;
  for (const char* name : {"zeta", "Eta", "theta"})
    RegSetValueEx(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);

  std::vector<std::string> keys;
  char name[16];
  DWORD i = 0;
  for (;; ++i) {
    // On the way in cch is the buffer size with room for the terminator, on the way out the name's
    // length without it. Left unset, "Alpha" would leave 5 and the next call would have a buffer
    // of 5.
    DWORD cch = sizeof name;
    LSTATUS r = RegEnumKeyEx(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(cch, std::strlen(name));
    keys.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "gamma"})) << "case-blind name order";
  // "Alpha" has 5 letters, so 6 is the smallest size that works and 5 must fail.
  DWORD cch = 6;
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << "just fits";
  cch = 5;
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKey(k, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "gamma");

  EXPECT_EQ(preg::ValueNames(HKEY_CURRENT_USER, "software\\enum"),
            (std::vector<std::string>{"zeta", "Eta", "theta"}))
      << "values in the order first set";
  // Index 1 is "Eta", whose DWORD takes 4 bytes. With cb at 2 the name fits but the data does not,
  // and cb comes back as 4.
  DWORD type = 0, cb = 2;
  BYTE data[4];
  cch = sizeof name;
  EXPECT_EQ(RegEnumValue(k, 1, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA) << "data too small";
  EXPECT_EQ(cb, 4u);
  // Both sizes are set again because the refused call may have changed them.
  cch = sizeof name;
  cb = 4;
  EXPECT_EQ(RegEnumValue(k, 1, name, &cch, nullptr, &type, data, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Eta");
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // Three values have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(RegEnumValue(k, 3, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, values = 0, maxName = 0;
  EXPECT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(values, 3u);
  // The longest value name is "theta" with 5 letters; the terminator is not counted, so a caller
  // has to add 1 when sizing a buffer.
  EXPECT_EQ(maxName, 5u);
  RegCloseKey(k);
}

// Removes data from the small to the large: a value, a key without sub-keys, then a whole tree
// while a handle into it is still open. The order matters, because later steps rely on what
// earlier ones removed.
TEST_F(RegistryTest, DeletesValuesKeysAndTrees) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Del\\Child\\Grandchild");
  RegCloseKey(k);
  ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\Del", "v", "x"));
  ASSERT_TRUE(preg::DeleteValue(HKEY_CURRENT_USER, "software\\del", "V"));
  EXPECT_FALSE(preg::DeleteValue(HKEY_CURRENT_USER, "software\\del", "V")) << "already gone";

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\Child"), ERROR_ACCESS_DENIED) << "has sub-keys";
  // The child goes first: RegDeleteKey refuses a key that still has sub-keys, and the second
  // identical call shows the key is really gone.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\child\\GRANDCHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\child\\GRANDCHILD"), ERROR_FILE_NOT_FOUND);
  // An empty path would mean the root itself, which must not be deletable.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);

  // Gives Child a sub-key again, so that RegDeleteTree has more than one level to remove below
  // Del.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Del\\Child\\Again"));
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del\\Child", 0, KEY_READ, &open), ERROR_SUCCESS);
  // The named key goes together with what is below it, while its parent Software stays.
  EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Del"), ERROR_SUCCESS);
  EXPECT_FALSE(preg::KeyExists(HKEY_CURRENT_USER, "Software\\Del"));
  EXPECT_TRUE(preg::KeyExists(HKEY_CURRENT_USER, "Software"));
  // The open handle outlives its key. Queries report the deletion, not a bad handle, and the
  // handle still has to be closed once.
  DWORD cb = 0;
  EXPECT_EQ(RegQueryValueEx(open, "x", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED)
      << "a handle to a deleted key fails cleanly";
  EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(open), ERROR_INVALID_HANDLE) << "a closed handle is refused, not freed twice";
}

// Covers the older calls that know just a key's default text value and take its path directly,
// without an open handle.
TEST_F(RegistryTest, DefaultValueCalls) {
  // The size passed is 0, yet the whole text is stored, so the length comes from the string
  // itself. "/opt/Sentrel.so" is 15 characters, which gives the 16 expected below with the
  // terminator.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{1234}\\InprocServer32", REG_SZ, "/opt/Sentrel.so", 0),
            ERROR_SUCCESS);
  char buf[64];
  LONG cb = sizeof buf;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "clsid\\{1234}\\inprocserver32", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "/opt/Sentrel.so");
  EXPECT_EQ(cb, 16);
  // {1234} came into being as a parent and has no default value. That reads as empty text with
  // success, whereas the missing key {9999} below is an error.
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{1234}", buf, &cb), ERROR_SUCCESS) << "unset default";
  EXPECT_STREQ(buf, "");
  cb = 3;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{1234}\\InprocServer32", buf, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 16);
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{9999}", buf, &cb), ERROR_FILE_NOT_FOUND);
  // This call stores text, so a type other than REG_SZ is refused.
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "x", REG_DWORD, "1", 2), ERROR_INVALID_PARAMETER);
}

// Runs the preg helpers with one settings key, whose name also has spaces and a dot. They return
// bool, so a missing value and a value of another type both read as false.
TEST_F(RegistryTest, HelpersForSettings) {
  const std::string key = "Software\\Sarvek\\Lumetra Applications V1.0\\MIDISetting";
  EXPECT_TRUE(preg::WriteDword(HKEY_CURRENT_USER, key, "Channel", 16));
  EXPECT_TRUE(preg::WriteString(HKEY_CURRENT_USER, key, "IDTPath", "/data/x.idt"));
  DWORD d = 0;
  EXPECT_TRUE(preg::ReadDword(HKEY_CURRENT_USER, key, "channel", d));
  EXPECT_EQ(d, 16u);
  std::string s;
  EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, key, "idtpath", s));
  EXPECT_EQ(s, "/data/x.idt");
  EXPECT_FALSE(preg::ReadString(HKEY_CURRENT_USER, key, "Channel", s)) << "not text";
  EXPECT_FALSE(preg::ReadDword(HKEY_CURRENT_USER, key, "IDTPath", d)) << "not a number";
  EXPECT_FALSE(preg::ReadDword(HKEY_CURRENT_USER, key, "Missing", d));
  const BYTE blob[] = {9, 8, 7};
  EXPECT_TRUE(preg::WriteBinary(HKEY_CURRENT_USER, key, "Blob", blob, 3));
  std::vector<BYTE> got;
  EXPECT_TRUE(preg::ReadBinary(HKEY_CURRENT_USER, key, "Blob", got));
  EXPECT_EQ(got, (std::vector<BYTE>{9, 8, 7}));
  // The helper removes a whole tree: key lies two levels below Sarvek and is gone as well.
  EXPECT_TRUE(preg::DeleteKey(HKEY_CURRENT_USER, "Software\\Sarvek"));
  EXPECT_FALSE(preg::KeyExists(HKEY_CURRENT_USER, key));
  EXPECT_FALSE(preg::DeleteKey(HKEY_CURRENT_USER, ""));
}

// Nothing is written before this read, so the value must be supplied by the emulation itself.
TEST_F(RegistryTest, TheSystemIsOfTheNtFamily) {
  std::string s;
  EXPECT_TRUE(preg::ReadString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                               "ProductType", s));
  EXPECT_EQ(s, "WinNT");
}

TEST_F(RegistryTest, FileLocationAndDamagedLines) {
  // The path has to follow the environment at the time of the call, as the variables change
  // between the two checks. With no explicit file set, the folder from XDG_CONFIG_HOME is used.
  EXPECT_EQ(preg::RegistryFilePath(), file_);
  ::unsetenv("SARVEK_REGISTRY_FILE");
  ::setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(preg::RegistryFilePath(), "/x/cfg/sarvek-toolset/registry.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("SARVEK_REGISTRY_FILE", file_.c_str(), 1);

  pfs::CreateFolderTree(root_ + "/cfg");
  // Mixes good lines with damaged ones, and ends lines with a bare \n although the writer uses
  // \r\n. A bad line costs just itself: Good is still read from A, and section B after the unknown
  // root is read too.
  std::ofstream(file_, std::ios::binary) << "[HKEY_CURRENT_USER\\Software\\A]\n"
                                            "\"Good\"=dword:00000005\n"
                                            "\"Broken\"=hex:zz\n"
                                            "garbage line\n"
                                            "\"Text\"=\"unterminated\n"
                                            "[HKEY_NOWHERE\\X]\n"
                                            "\"Lost\"=dword:1\n"
                                            "[HKEY_CURRENT_USER\\Software\\B]\n"
                                            "@=\"b\"\n";
  DWORD d = 0;
  EXPECT_TRUE(preg::ReadDword(HKEY_CURRENT_USER, "Software\\A", "Good", d));
  EXPECT_EQ(d, 5u);
  // Besides the damaged lines this rules out "Lost": a value under an unknown root must not slip
  // into the section before it.
  EXPECT_EQ(preg::ValueNames(HKEY_CURRENT_USER, "Software\\A"), (std::vector<std::string>{"Good"}));
  std::string s;
  // In the file @ stands for the default value, which the helpers address by an empty name.
  EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "Software\\B", "", s));
  EXPECT_EQ(s, "b");
}

// Sections naming a root alone, or a root's name below another root: the writer makes the first
// whenever a root holds values.
TEST_F(RegistryTest, RootSectionsReadBack) {
  pfs::CreateFolderTree(root_ + "/cfg");
  std::ofstream(file_, std::ios::binary) << "[HKEY_CURRENT_USER]\n"
                                            "\"x\"=\"y\"\n"
                                            "[HKEY_CLASSES_ROOT\\HKEY_USERS\\K]\n"
                                            "\"v\"=dword:00000007\n";
  std::string s;
  EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "", "x", s));
  EXPECT_EQ(s, "y");
  DWORD d = 0;
  // The section path is HKEY_CLASSES_ROOT, then HKEY_USERS, then K. Just the first part may select
  // a root; the second is an ordinary key name here.
  EXPECT_TRUE(preg::ReadDword(HKEY_CLASSES_ROOT, "HKEY_USERS\\K", "v", d));
  EXPECT_EQ(d, 7u);
  EXPECT_FALSE(preg::KeyExists(HKEY_USERS, "K")) << "a key below a root is not a root";

  // An empty path puts the value on the root itself, so the writer has to produce a section header
  // without a backslash.
  ASSERT_TRUE(preg::WriteDword(HKEY_LOCAL_MACHINE, "", "top", 3));
  EXPECT_NE(Disk().find("[HKEY_LOCAL_MACHINE]\r\n\"top\"=dword:00000003"), std::string::npos);
  ASSERT_TRUE(pfs::WriteFileAtomic(file_, Disk() + "\r\n"));  // read again from the file
  EXPECT_TRUE(preg::ReadDword(HKEY_LOCAL_MACHINE, "", "top", d));
  EXPECT_EQ(d, 3u);
  // The hand-written value has to outlast the rewrite caused by WriteDword.
  EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "", "x", s));
}

// The file's identity: a write replaces it through a rename, so a new inode means a new write.
ino_t FileInode(const std::string& path) {
  struct stat st;
  // Returns 0 when the file cannot be examined, which is why a test first asserts that its
  // starting inode is not 0.
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Checks by inode that calls which change nothing leave the file alone, and that a change of type
// counts as a change.
TEST_F(RegistryTest, UnchangedValuesAreNotWritten) {
  ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "v", "1"));
  const ino_t first = FileInode(file_);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "v", "1"));
  EXPECT_EQ(FileInode(file_), first) << "the same value again";
  EXPECT_FALSE(preg::DeleteValue(HKEY_CURRENT_USER, "Software\\A", "missing"));
  EXPECT_EQ(FileInode(file_), first) << "deleting what is not there";
  EXPECT_TRUE(preg::WriteDword(HKEY_CURRENT_USER, "Software\\A", "v", 1));
  EXPECT_NE(FileInode(file_), first) << "the same bytes of another type are a change";
}

// Groups several changes and compares inodes to see when the file is replaced: not during the
// batch, and not for a batch without a real change.
TEST_F(RegistryTest, BatchWritesOnceAtItsEnd) {
  ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "keep", "k"));
  const ino_t before = FileInode(file_);
  {
    preg::WriteBatch batch;
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "File" + std::to_string(i), "x"));
    {
      preg::WriteBatch inner;  // nested: still one write, at the outer end
      ASSERT_TRUE(preg::DeleteValue(HKEY_CURRENT_USER, "Software\\A", "File3"));
    }
    // Reads must see pending changes, even though the file still has its old content.
    std::string s;
    EXPECT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "Software\\A", "File0", s)) << "seen inside the batch";
    EXPECT_EQ(FileInode(file_), before) << "nothing written before the end";
    EXPECT_TRUE(batch.Finish());
  }
  const ino_t after = FileInode(file_);
  EXPECT_NE(after, before);
  // File0 to File3 were added after keep, and File3 was deleted in the inner batch, so three of
  // the four remain, in the order they were set.
  EXPECT_EQ(preg::ValueNames(HKEY_CURRENT_USER, "Software\\A"),
            (std::vector<std::string>{"keep", "File0", "File1", "File2"}));
  {
    // This batch ends by its destructor without Finish. File0 already holds "x", so there is
    // nothing to write.
    preg::WriteBatch batch;
    EXPECT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "File0", "x"));
  }
  EXPECT_EQ(FileInode(file_), after) << "a batch that changed nothing writes nothing";
}

TEST_F(RegistryTest, OutsideChangesAreSeen) {
  ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, "Software\\A", "v", "1"));
  std::string s;
  // Reading first makes sure the old content has been loaded, so that a stale copy would show up
  // in the second read.
  ASSERT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "Software\\A", "v", s));
  std::string text = Disk();
  // The replaced text is 7 characters long and so is the new one. The file keeps its size, so a
  // change cannot be noticed by size alone.
  text.replace(text.find("\"v\"=\"1\""), 7, "\"v\"=\"2\"");
  ASSERT_TRUE(pfs::WriteFileAtomic(file_, text));
  ASSERT_TRUE(preg::ReadString(HKEY_CURRENT_USER, "Software\\A", "v", s));
  EXPECT_EQ(s, "2");
}

// Parent and child each add 40 values to one key at the same time. If a process wrote back its own
// older view of the file, it would drop values the other had just added.
TEST_F(RegistryTest, TwoProcessesWritingLoseNothing) {
  // Written before the fork, so both processes start from the same content.
  ASSERT_TRUE(preg::WriteDword(HKEY_CURRENT_USER, "Software\\Race", "start", 0));
  const int kEach = 40;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  bool childSide = child == 0;
  const char* who = childSide ? "child" : "parent";
  for (int i = 0; i < kEach; ++i)
    preg::WriteDword(HKEY_CURRENT_USER, "Software\\Race", std::string(who) + std::to_string(i),
                     static_cast<DWORD>(i));
  // _exit leaves without running destructors or exit handlers, so the child does not carry on with
  // the test or clean up the folder the parent still uses.
  if (childSide) ::_exit(0);
  int status = 0;
  // The child must have finished before the values are counted.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // One start value and 40 from each side make 81; the child and parent prefixes keep the names
  // distinct.
  EXPECT_EQ(preg::ValueNames(HKEY_CURRENT_USER, "Software\\Race").size(), 1u + 2 * kEach);
}

TEST_F(RegistryTest, BadHandlesAndNames) {
  // A number that no call handed out as a handle; it must be recognised without being followed as
  // a pointer.
  HKEY bogus = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
  HKEY k;
  DWORD cb = 0;
  EXPECT_EQ(RegOpenKeyEx(bogus, "x", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueEx(bogus, "x", nullptr, nullptr, nullptr, &cb), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
  // A line break in a key name would split the section header in the line-based file.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a\nb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);
  // Without a place for the resulting handle the call has to fail before it creates the key.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(pfs::FileExists(file_)) << "nothing written by refused calls";
}

}  // namespace
