// Fonts and text: named faces mapped to the DejaVu files through FreeType, text output, extents, metrics, DrawText.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gdi/font_files.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/sys/late_library.h"

namespace gdi {

namespace {

// Recursive because the locks nest: ExtTextOut holds it while calling FaceOf, which takes it again
// and may call ResolveFace, which takes it a third time. The mutex is allocated once and never
// freed, so it stays usable during static destruction.
std::recursive_mutex& TextLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

// Bytes 0x80..0x9F of the single-byte code page; the rest maps straight to Latin-1.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Follows symbolic links and accepts regular files only, so a directory with the font's name does
// not count.
bool FileExists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// After the search exactly one of the two strings is filled.
struct FontSearch {
  std::string dir;    // folder holding DejaVuSans.ttf, empty when none was found
  std::string error;  // why not
};

// The search runs once, on the first call, and its result stays for the whole process: a font
// installed or a variable changed later is not noticed. The message goes to stderr once for the
// same reason.
FontSearch& Search() {
  static FontSearch* s = [] {
    auto* r = new FontSearch();
    std::vector<std::string> dirs;
    // A folder given in TOOLSET_FONT_DIR is the only one searched.
    if (const char* env = getenv("TOOLSET_FONT_DIR"); env && *env) {
      dirs.push_back(env);
    } else {
      dirs.push_back("/usr/share/fonts/truetype/dejavu");
      dirs.push_back("/usr/share/fonts/dejavu");
      dirs.push_back("/usr/share/fonts/TTF");
      dirs.push_back("/usr/local/share/fonts");
    }
    std::string tried;
    // The order of the folders is the order of preference; the first one holding the sans file
    // ends the search.
    for (const auto& d : dirs) {
      if (FileExists(d + "/" + kSansFile)) {
        r->dir = d;
        return r;
      }
      tried += (tried.empty() ? "" : ", ") + d;
    }
    r->error = std::string("font file ") + kSansFile + " not found (searched " + tried +
               "); install the Debian package fonts-dejavu-core or set TOOLSET_FONT_DIR";
    fprintf(stderr, "gdi: %s\n", r->error.c_str());
    return r;
  }();
  return *s;
}

// FreeType, opened when the first font is made (a run that draws no text never loads it).
// clang-format off
#define FREETYPE_CALLS(X)                                                                                     \
  X(FT_Init_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Pixel_Sizes) X(FT_Set_Char_Size) X(FT_Get_Sfnt_Table) \
  X(FT_Load_Char) X(FT_Render_Glyph) X(FT_GlyphSlot_Embolden) X(FT_GlyphSlot_Oblique)
// clang-format on

struct FreeType {
// The pointer types come from FreeType's own declarations through decltype, so they follow the
// header. A function needed by new code must be added to FREETYPE_CALLS before it can be called
// through Ft().
#define FREETYPE_POINTER(f) decltype(&::f) f = nullptr;
  FREETYPE_CALLS(FREETYPE_POINTER)
#undef FREETYPE_POINTER
  FT_Library library = nullptr;  // null when FreeType is missing or would not start
};

const FreeType& Ft() {
  static const FreeType* ft = [] {
    auto* f = new FreeType;
    void* lib = sys::OpenLateLibrary({"libfreetype.so.6", "libfreetype.so"});
    bool bound = true;
// BindLate stands left of && so that it runs for each name, even after an earlier one has failed.
#define FREETYPE_BIND(name) bound = sys::BindLate(lib, #name, f->name) && bound;
    FREETYPE_CALLS(FREETYPE_BIND)
#undef FREETYPE_BIND
    if (!bound)
      fprintf(stderr, "gdi: FreeType (libfreetype.so.6) cannot be loaded; text is drawn without font files\n");
    else if (f->FT_Init_FreeType(&f->library) != 0)
      f->library = nullptr;
    // When a name was not bound, `library` is still null here. ResolveFace tests it before opening
    // a face, and that test keeps the unbound pointers from being called.
    return f;
  }();
  return *ft;
}

// A null result means that FreeType cannot be used, whatever the cause.
FT_Library Library() { return Ft().library; }

// Owns the FT_Face handed to it and closes it in the destructor. A face has a single glyph slot
// that each load overwrites, and Glyph takes no lock itself, so callers must hold TextLock while
// they use it.
class FreeTypeFace final : public FontFace {
 public:
  // `widthScale` below 1 draws the face narrower than its height.
  FreeTypeFace(FT_Face face, int em, double widthScale, bool synthBold, bool synthItalic, bool mono, const std::string& name)
      : face_(face), em_(em), bold_(synthBold), italic_(synthItalic), mono_(mono), name_(name) {
    // The exact comparison works because ResolveFace leaves the scale at the literal 1.0 unless a
    // narrower face was asked for. FT_Set_Char_Size takes 1/64 points, and at 72 dpi a point is a
    // pixel: an em of 20 is passed as 1280.
    if (widthScale == 1.0)
      Ft().FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em));
    else
      Ft().FT_Set_Char_Size(face_, std::lround(em * 64 * widthScale), em * 64, 72, 72);
    // Pixels per font unit. Vertical measures use `scale`, horizontal ones `scaleX`, so narrowing
    // a face leaves its line height alone.
    double scale = static_cast<double>(em) / face_->units_per_EM;
    double scaleX = scale * widthScale;
    // A font may lack the OS/2 table; then the face's general ascender and descender serve.
    // FreeType's descender is negative below the baseline, hence the changed sign.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(Ft().FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    int winAsc = os2 ? os2->usWinAscent : face_->ascender;
    int winDesc = os2 ? os2->usWinDescent : -face_->descender;
    tm_ = TEXTMETRIC{};
    // Whole pixel rows that hold the scaled ascent and descent (what the system's rasterizer gives:
    // an 8-point sans is 13 pixels high).
    tm_.tmAscent = static_cast<LONG>(std::ceil(winAsc * scale - 0.05));
    // The 0.05 keeps a tiny excess from costing a whole row: 3.04 gives 3 rows, while 3.25 gives
    // 4. ResolveFace uses the same formula to choose a size for a cell height, so the two must
    // change together.
    tm_.tmDescent = static_cast<LONG>(std::ceil(winDesc * scale - 0.05));
    tm_.tmHeight = tm_.tmAscent + tm_.tmDescent;
    tm_.tmInternalLeading = std::max<LONG>(0, tm_.tmHeight - em);
    // The face's height is the distance between baselines; what remains after ascent and descent
    // is the gap between lines. A negative gap is reported as 0.
    int lineGap = face_->height - (face_->ascender - face_->descender);
    tm_.tmExternalLeading = std::max<LONG>(0, std::lround(lineGap * scale));
    tm_.tmAveCharWidth = static_cast<LONG>(std::lround((os2 ? os2->xAvgCharWidth : face_->max_advance_width / 2) * scaleX));
    tm_.tmMaxCharWidth = static_cast<LONG>(std::lround(face_->max_advance_width * scaleX));
    tm_.tmWeight = synthBold || (face_->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    tm_.tmDigitizedAspectX = 96;
    tm_.tmDigitizedAspectY = 96;
    tm_.tmFirstChar = 0x20;
    tm_.tmLastChar = 0xFF;
    tm_.tmDefaultChar = 0x1F;
    tm_.tmBreakChar = 0x20;
    tm_.tmItalic = static_cast<BYTE>(synthItalic || (face_->style_flags & FT_STYLE_FLAG_ITALIC));
    // The low bit has the inverse sense of its Win32 name, TMPF_FIXED_PITCH: it is set for a
    // proportional face and clear for a fixed one.
    tm_.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face_) ? 0 : 1) | 0x06);  // TMPF_VECTOR|TRUETYPE
    // FreeType gives the position as negative below the baseline; here it becomes a count of rows
    // downward. The minimum of 1 keeps the line off the baseline row, and the minimum thickness
    // keeps it visible at small sizes.
    underlinePos_ = std::max(1, static_cast<int>(std::lround(-face_->underline_position * scale)));
    thickness_ = std::max(1, static_cast<int>(std::lround(face_->underline_thickness * scale)));
  }
  ~FreeTypeFace() override { Ft().FT_Done_Face(face_); }

  const TEXTMETRIC& Metrics() const override { return tm_; }
  int UnderlinePos() const override { return underlinePos_; }
  int LineThickness() const override { return thickness_; }
  std::string FaceName() const override { return name_; }

  // Renders a character on first use and then answers from the cache. The reference stays valid
  // while more glyphs are added, since an unordered_map does not move its elements. A failed load
  // is cached too, as an empty glyph without advance, so it is not tried again.
  const GlyphBitmap& Glyph(unsigned cp) override {
    auto it = cache_.find(cp);
    if (it != cache_.end()) return it->second;
    GlyphBitmap g;
    // Control characters are neither drawn nor advance, as the system's text output shows them (a
    // tab outside tab expansion leaves no box).
    if (cp < 0x20 || cp == 0x7F) return cache_.emplace(cp, std::move(g)).first->second;
    // The load target picks the hinting and has to agree with the render mode used below: one-bit
    // for a mono face, grey levels otherwise.
    FT_Int32 flags = FT_LOAD_DEFAULT | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (Ft().FT_Load_Char(face_, cp, flags) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      // Both styles reshape the outline, so they must come before rendering. Emboldening also
      // widens the advance, which is why the advance is read only afterwards.
      if (bold_) Ft().FT_GlyphSlot_Embolden(slot);
      if (italic_) Ft().FT_GlyphSlot_Oblique(slot);
      // The advance is in 1/64 pixels; adding 32 rounds to the nearest pixel. 467 (about 7.3)
      // gives 7 and 480 (7.5) gives 8.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (Ft().FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // The copy has no padding between rows, unlike FreeType's bitmap, whose rows are `pitch`
        // bytes apart.
        g.alpha.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y) {
          const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            // A mono bitmap packs eight pixels to a byte, leftmost in the highest bit: x = 10 is
            // tested in byte 1 with mask 0x20. Bits become 0 or 255, so the drawing code handles
            // one format.
            uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0) : row[x];
            g.alpha[static_cast<size_t>(y) * g.width + x] = a;
          }
        }
      }
    }
    return cache_.emplace(cp, std::move(g)).first->second;
  }

 private:
  FT_Face face_;
  int em_;
  bool bold_, italic_, mono_;
  std::string name_;
  TEXTMETRIC tm_{};
  int underlinePos_ = 1, thickness_ = 1;
  // Grows with the characters used and is released only with the face; there is no eviction.
  std::unordered_map<unsigned, GlyphBitmap> cache_;
};

// Without a font file text still measures (so layouts work) but draws nothing.
class FallbackFace final : public FontFace {
 public:
  // Fixed proportions of the em stand in for font data. An em of 12 gives ascent 11, descent 3,
  // height 14 and an advance of 7. ResolveFace uses the sum 0.93 + 0.24 = 1.17 when it turns a
  // cell height into an em.
  explicit FallbackFace(int em) {
    tm_.tmAscent = static_cast<LONG>(std::lround(em * 0.93));
    tm_.tmDescent = static_cast<LONG>(std::lround(em * 0.24));
    tm_.tmHeight = tm_.tmAscent + tm_.tmDescent;
    tm_.tmInternalLeading = std::max<LONG>(0, tm_.tmHeight - em);
    tm_.tmAveCharWidth = std::max<LONG>(1, std::lround(em * 0.55));
    tm_.tmMaxCharWidth = std::max<LONG>(1, em);
    tm_.tmWeight = FW_NORMAL;
    glyph_.advance = tm_.tmAveCharWidth;
  }
  const TEXTMETRIC& Metrics() const override { return tm_; }
  // Each character gets the same advance, so with an em of 12 a five-character text measures 35
  // pixels.
  const GlyphBitmap& Glyph(unsigned) override { return glyph_; }
  int UnderlinePos() const override { return 1; }
  int LineThickness() const override { return 1; }
  std::string FaceName() const override { return "DejaVu Sans"; }

 private:
  TEXTMETRIC tm_{};
  GlyphBitmap glyph_;
};

// A null name becomes an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
std::string Lower(const char* s) {
  std::string r;
  for (; s && *s; ++s) r += static_cast<char>(tolower(static_cast<unsigned char>(*s)));
  return r;
}

}  // namespace

// The name is matched whole and without regard to case, so a longer name that merely contains
// "courier" is not recognised. Pitch and family bits count only when the name is empty; an unknown
// name gives Sans even if it asks for fixed pitch.
FontFamily FamilyFor(const char* faceName, int pitchAndFamily) {
  std::string n = Lower(faceName);
  static const char* mono[] = {"courier new", "courier", "lucida console", "consolas", "fixedsys", "terminal",
                               "dejavu sans mono", "fixed"};
  static const char* serif[] = {"times new roman", "times", "georgia", "serif", "dejavu serif", "book antiqua",
                                "garamond"};
  for (const char* m : mono)
    if (n == m) return FontFamily::Mono;
  for (const char* s : serif)
    if (n == s) return FontFamily::Serif;
  if (n.empty()) {
    // The low two bits hold the pitch and the high four the family, so each is masked before it is
    // compared.
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return FontFamily::Mono;
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return FontFamily::Serif;
  }
  // "Arial", "Tahoma", "MS Shell Dlg", "MS Sans Serif", "Verdana", "System" and anything unknown.
  return FontFamily::Sans;
}

// The result is a fraction of the em, about 0.55 for Consolas; 0 means that the name sets no
// advance of its own.
double MonoAdvanceOf(const char* faceName) {
  // Consolas advances 1126 of its 2048 units, narrower than the installed monospace faces.
  return Lower(faceName) == "consolas" ? 1126.0 / 2048.0 : 0.0;
}

// The sans face: Liberation Sans, whose widths are those of the sans face the dialog layouts were
// made for, where it is installed (the Debian package fonts-liberation); else DejaVu Sans.
static std::string MetricSansPath(bool bold, bool italic) {
  // Indexed by style: bold adds 1 and italic adds 2, so bold italic is entry 3. Keep the order
  // when changing the list.
  static const char* kFiles[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                                  "LiberationSans-BoldItalic.ttf"};
  std::vector<std::string> dirs;
  // As in Search, a folder from the environment replaces the standard ones instead of joining
  // them.
  if (const char* env = getenv("TOOLSET_FONT_DIR"); env && *env) {
    dirs.push_back(env);
  } else {
    dirs = {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/liberation", "/usr/share/fonts/TTF"};
  }
  for (const auto& d : dirs) {
    std::string p = d + "/" + kFiles[(bold ? 1 : 0) + (italic ? 2 : 0)];
    if (FileExists(p)) return p;
  }
  return {};
}

// Gives the path of an existing file for exactly this style, or an empty string, which tells
// ResolveFace to try a plainer one. Mono and serif files are looked for only in the folder where
// Search found the DejaVu sans file; without that file both families come back empty.
std::string FontFilePath(FontFamily family, bool bold, bool italic) {
  if (family == FontFamily::Sans) {
    std::string metric = MetricSansPath(bold, italic);
    if (!metric.empty()) return metric;
  }
  const std::string& dir = Search().dir;
  if (dir.empty()) return {};
  auto pick = [&](std::initializer_list<const char*> names) -> std::string {
    for (const char* n : names) {
      std::string p = dir + "/" + n;
      if (FileExists(p)) return p;
    }
    return {};
  };
  switch (family) {
    case FontFamily::Mono:
      if (bold && italic) return pick({"DejaVuSansMono-BoldOblique.ttf"});
      if (bold) return pick({"DejaVuSansMono-Bold.ttf"});
      if (italic) return pick({"DejaVuSansMono-Oblique.ttf"});
      return pick({"DejaVuSansMono.ttf"});
    case FontFamily::Serif:
      if (bold && italic) return pick({"DejaVuSerif-BoldItalic.ttf"});
      if (bold) return pick({"DejaVuSerif-Bold.ttf"});
      if (italic) return pick({"DejaVuSerif-Italic.ttf"});
      return pick({"DejaVuSerif.ttf"});
    case FontFamily::Sans:
    default:
      if (bold && italic) return pick({"DejaVuSans-BoldOblique.ttf"});
      if (bold) return pick({"DejaVuSans-Bold.ttf"});
      if (italic) return pick({"DejaVuSans-Oblique.ttf"});
      return pick({kSansFile});
  }
}

// Empty when the DejaVu folder was found. The first call may itself run the search.
const std::string& FontError() { return Search().error; }

// Turns a LOGFONT into a face, shared between fonts that come down to the same file, size and
// style. Underline and strikeout play no part here; they are read from the selected font at
// drawing time.
std::shared_ptr<FontFace> ResolveFace(const LOGFONT& lf) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  bool italic = lf.lfItalic != 0;
  bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  FontFamily fam = FamilyFor(lf.lfFaceName, lf.lfPitchAndFamily);
  // A missing style falls back to the regular file of the family, then to DejaVu Sans, with the
  // style made by FreeType.
  bool synthBold = false, synthItalic = false;
  std::string path = FontFilePath(fam, bold, italic);
  // For bold italic a real bold file with a slant added is preferred to a regular file with both
  // styles synthesized.
  if (path.empty() && bold && italic) {
    path = FontFilePath(fam, true, false);
    synthItalic = !path.empty();
  }
  if (path.empty() && (bold || italic)) {
    path = FontFilePath(fam, false, false);
    synthBold = bold;
    synthItalic = italic;
  }
  if (path.empty() && fam != FontFamily::Sans) {
    path = FontFilePath(FontFamily::Sans, false, false);
    synthBold = bold;
    synthItalic = italic;
  }
  int em = 0;
  FT_Face face = nullptr;
  // Library() is tested first because FT_New_Face may not be bound without it. On failure `face`
  // stays null and the rest of the function works towards a FallbackFace.
  if (!path.empty() && Library() && Ft().FT_New_Face(Library(), path.c_str(), 0, &face) != 0) face = nullptr;
  // A negative height is the em size itself: -13 gives an em of 13 pixels.
  if (lf.lfHeight < 0) {
    em = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // A positive height is the cell height: ascent plus descent.
    const TT_OS2* os2 = face ? static_cast<const TT_OS2*>(Ft().FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
    // Without a face the cell is 1.17 em, matching FallbackFace: a height of 14 gives an em of 12,
    // whose cell is again 14 rows.
    double cell = face ? (os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender) : 1.17;
    double upem = face ? face->units_per_EM : 1.0;
    em = static_cast<int>(std::lround(lf.lfHeight * upem / cell));
    // Ascent and descent are whole rows each: the largest size whose cell is not taller.
    if (face) {
      // Rounding up twice can make the cell taller than asked. With ascent 1900, descent 500 and
      // 2000 units per em, a height of 16 starts at em 13, which needs 13 + 4 = 17 rows; em 12
      // needs 12 + 3 = 15 and is taken.
      const double asc = os2 ? os2->usWinAscent : face->ascender, desc = os2 ? os2->usWinDescent : -face->descender;
      auto rows = [&](int size) { return std::ceil(asc * size / upem - 0.05) + std::ceil(desc * size / upem - 0.05); };
      while (em > 1 && rows(em) > lf.lfHeight) --em;
    }
  } else {
    em = 12;
  }
  // Keeps the size positive and bounded for the scaling; it comes before the cache key is built,
  // so the key holds the size really used.
  em = std::clamp(em, 1, 2000);
  // A named monospace face narrower than the installed one ("Consolas") keeps its own advance: the
  // installed face is drawn narrower to it, so that texts laid out for the named face fit.
  double widthScale = 1.0;
  if (const double advance = MonoAdvanceOf(lf.lfFaceName); advance > 0 && face && FT_IS_FIXED_WIDTH(face) &&
                                                             face->max_advance_width > 0)
    widthScale = std::min(1.0, advance * face->units_per_EM / face->max_advance_width);
  // The weak pointers let a face die with the last font that uses it; an expired entry is
  // overwritten when its key is next resolved. The width scale is part of the key because
  // differently named faces can share a file and size. TextLock guards the map.
  static std::map<std::tuple<std::string, int, double, bool, bool, bool>, std::weak_ptr<FontFace>> cache;
  auto key = std::make_tuple(path, em, widthScale, synthBold, synthItalic, mono);
  if (auto it = cache.find(key); it != cache.end())
    if (auto sp = it->second.lock()) {
      // The file had to be opened before the lookup, since the size and width scale in the key
      // depend on its metrics. On a hit this second handle is closed; the cached object has its
      // own.
      if (face) Ft().FT_Done_Face(face);
      return sp;
    }
  std::shared_ptr<FontFace> out;
  if (face) {
    std::string name = std::string(face->family_name ? face->family_name : "DejaVu Sans");
    // From here the new object owns `face`, so it must not be closed in this function.
    out = std::make_shared<FreeTypeFace>(face, em, widthScale, synthBold, synthItalic, mono, name);
  } else {
    out = std::make_shared<FallbackFace>(em);
  }
  cache[key] = out;
  return out;
}

// Resolves the face on first use and keeps it in the font object, which holds the strong
// reference. The returned pointer is borrowed and lasts only as long as that reference. A DC
// without a selected font uses the default one.
FontFace* FaceOf(DeviceContext* dc) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  FontObj* f = dc->st.font ? dc->st.font : DefaultFont();
  if (!f->face) f->face = ResolveFace(f->lf);
  return f->face.get();
}

// Byte 0x80 gives 0x20AC from the table, while 0xE9 stays 0xE9.
unsigned ByteToCodepoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

}  // namespace gdi

using namespace gdi;

namespace {

// One output line. DrawText keeps both vectors at equal length, which WrapLine relies on;
// ExtTextOut leaves `underline` empty, and DrawLineText allows for that.
struct Line {
  std::vector<unsigned> cps;
  std::vector<bool> underline;  // prefix-marked characters
};

int CharAdvance(FontFace* f, unsigned cp) { return f->Glyph(cp).advance; }

// Adds up whole-pixel advances, as drawing does, so measured and drawn widths agree. A non-null
// `dx` replaces the advances and must hold an entry for each character.
int LineWidth(FontFace* f, const std::vector<unsigned>& cps, const INT* dx = nullptr) {
  int w = 0;
  for (size_t i = 0; i < cps.size(); ++i) w += dx ? dx[i] : CharAdvance(f, cps[i]);
  return w;
}

// One byte gives one codepoint, so positions in the result match positions in the text. A count of
// zero or less gives an empty result without reading `s`.
std::vector<unsigned> Decode(LPCSTR s, int n) {
  std::vector<unsigned> out;
  out.reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) out.push_back(ByteToCodepoint(static_cast<unsigned char>(s[i])));
  return out;
}

// Draws one line with its top-left at device (x, top); `clip` already holds the DC's clip.
void DrawLineText(DeviceContext* dc, FontFace* f, const std::vector<RECT>& clip, int x, int top, const Line& line,
                  bool opaque, const INT* dx, bool underlineAll, bool strikeAll) {
  Surface* s = dc->Target();
  if (!s || clip.empty()) return;
  const TEXTMETRIC& tm = f->Metrics();
  int width = LineWidth(f, line.cps, dx);
  if (opaque) {
    uint32_t bk = ColorToPixel(dc->st.bkColor);
    // The background covers the font height only, so external leading between lines is not filled.
    RECT cell{x, top, x + width, top + tm.tmHeight};
    for (const auto& c : clip) {
      RECT i = RectAnd(c, cell);
      for (int y = i.top; y < i.bottom; ++y) std::fill(s->Row(y) + i.left, s->Row(y) + i.right, bk);
    }
  }
  uint32_t col = ColorToPixel(dc->st.textColor);
  int tr = (col >> 16) & 0xff, tg = (col >> 8) & 0xff, tb = col & 0xff;
  int baseline = top + tm.tmAscent;
  int pen = x;
  // Writes through the first clip rectangle that holds the pixel and then returns; going on would
  // blend twice where rectangles overlap. Each channel moves towards the text colour by a/255:
  // from 100 to 200 with a = 64 adds (6400 + 127) / 255 = 25, giving 125.
  auto blend = [&](int px, int py, int a) {
    for (const auto& c : clip)
      if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) {
        uint32_t& d = s->Row(py)[px];
        if (a >= 255) {
          d = col;
        } else {
          int dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
          dr += ((tr - dr) * a + 127) / 255;
          dg += ((tg - dg) * a + 127) / 255;
          db += ((tb - db) * a + 127) / 255;
          d = (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) | static_cast<uint32_t>(db);
        }
        return;
      }
  };
  for (size_t i = 0; i < line.cps.size(); ++i) {
    const GlyphBitmap& g = f->Glyph(line.cps[i]);
    // `top` counts rows upward from the baseline to the bitmap's first row, so it is subtracted;
    // `left` may shift the image off the pen position.
    int gx = pen + g.left, gy = baseline - g.top;
    for (int yy = 0; yy < g.rows; ++yy)
      for (int xx = 0; xx < g.width; ++xx) {
        int a = g.alpha[static_cast<size_t>(yy) * g.width + xx];
        if (a) blend(gx + xx, gy + yy, a);
      }
    // A caller's spacing moves the pen but leaves the glyph image as it is.
    int adv = dx ? dx[i] : g.advance;
    // Lines are drawn per character over its full advance, so neighbouring pieces join, and a
    // single prefix character can be marked alone.
    if (underlineAll || (i < line.underline.size() && line.underline[i])) {
      int uy = baseline + f->UnderlinePos();
      for (int t = 0; t < f->LineThickness(); ++t)
        for (int xx = pen; xx < pen + adv; ++xx) blend(xx, uy + t, 255);
    }
    if (strikeAll) {
      // A third of the ascent above the baseline: 4 rows up for an ascent of 12.
      int sy = baseline - tm.tmAscent / 3;
      for (int t = 0; t < f->LineThickness(); ++t)
        for (int xx = pen; xx < pen + adv; ++xx) blend(xx, sy + t, 255);
    }
    pen += adv;
  }
}

// Without a selected font there is neither underline nor strikeout; the default font is not
// consulted.
bool FontUnderline(DeviceContext* dc) { return dc->st.font && dc->st.font->lf.lfUnderline; }
bool FontStrike(DeviceContext* dc) { return dc->st.font && dc->st.font->lf.lfStrikeOut; }

// A null rectangle leaves the DC's own clip unchanged.
std::vector<RECT> ClipWith(DeviceContext* dc, const RECT* devRect) {
  std::vector<RECT> clip = dc->ClipRects();
  if (devRect) clip = RectsAnd(clip, {*devRect});
  return clip;
}

}  // namespace

// ---- text output ----------------------------------------------------------------------------

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (c > 0 && !lpString) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  RECT devRect{};
  // Mapping to device units can swap the edges when an axis is flipped, so the rectangle is put in
  // order again.
  if (lprect) devRect = Normalized(RECT{dc->ToDevX(lprect->left), dc->ToDevY(lprect->top), dc->ToDevX(lprect->right),
                                        dc->ToDevY(lprect->bottom)});
  // The rectangle is filled whatever the background mode is, and even without text.
  if (lprect && (options & ETO_OPAQUE)) {
    Surface* s = dc->Target();
    uint32_t bk = ColorToPixel(dc->st.bkColor);
    for (const auto& cr : dc->ClipRects()) {
      RECT i = RectAnd(cr, devRect);
      for (int yy = i.top; yy < i.bottom; ++yy) std::fill(s->Row(yy) + i.left, s->Row(yy) + i.right, bk);
    }
  }
  // A call that only fills a rectangle ends here, before a font has to be resolved.
  if (c == 0) return TRUE;
  FontFace* f = FaceOf(dc);
  Line line;
  line.cps = Decode(lpString, static_cast<int>(c));
  int width = LineWidth(f, line.cps, lpDx);
  UINT align = dc->st.textAlign;
  // With TA_UPDATECP the text starts at the current position and the x and y arguments are
  // ignored.
  bool updateCp = align & TA_UPDATECP;
  int lx = updateCp ? dc->st.cur.x : x;
  int ly = updateCp ? dc->st.cur.y : y;
  int dx = dc->ToDevX(lx), dy = dc->ToDevY(ly);
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value must be compared as a whole; a
  // plain bit test would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM overlap in
  // the same way below.
  UINT h = align & (TA_CENTER | TA_RIGHT);
  if (h == TA_CENTER)
    dx -= width / 2;
  else if (h == TA_RIGHT)
    dx -= width;
  const TEXTMETRIC& tm = f->Metrics();
  UINT v = align & TA_BASELINE;
  if (v == TA_BASELINE)
    dy -= tm.tmAscent;
  else if (v == TA_BOTTOM)
    dy -= tm.tmHeight;
  std::vector<RECT> clip = ClipWith(dc, (lprect && (options & ETO_CLIPPED)) ? &devRect : nullptr);
  // The line's own background is skipped when the opaque rectangle has already been painted.
  DrawLineText(dc, f, clip, dx, dy, line, dc->st.bkMode == OPAQUE && !(lprect && (options & ETO_OPAQUE)), lpDx,
               FontUnderline(dc), FontStrike(dc));
  if (updateCp) {
    // Left-aligned text moves the current position forward, right-aligned text moves it back, and
    // centred text leaves it.
    if (h == TA_LEFT) dc->st.cur.x += width;
    else if (h == TA_RIGHT) dc->st.cur.x -= width;
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  // A negative count has to be stopped here, as the cast would turn it into a huge one.
  if (c < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  FontFace* f = FaceOf(dc);
  // An empty text has width 0 but still the full line height.
  psizl->cx = LineWidth(f, Decode(lpString, c));
  psizl->cy = f->Metrics().tmHeight;
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lptm) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  FontFace* f = FaceOf(dc);
  *lptm = f->Metrics();
  // These three values belong to the font and not to the face, because one face may be shared by
  // fonts that differ in them.
  if (dc->st.font) {
    lptm->tmUnderlined = dc->st.font->lf.lfUnderline ? 1 : 0;
    lptm->tmStruckOut = dc->st.font->lf.lfStrikeOut ? 1 : 0;
    lptm->tmCharSet = dc->st.font->lf.lfCharSet;
  }
  return TRUE;
}

int GetTextFace(HDC hdc, int c, LPSTR lpName) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  // The face asked for is reported, as callers compare it with what they created.
  const char* name = dc->st.font ? dc->st.font->lf.lfFaceName : "System";
  int len = static_cast<int>(strlen(name));
  // A null buffer asks for the size needed, terminator included; otherwise the result counts the
  // copied characters without it. "Arial" gives 6 for the query, and a buffer of 4 receives "Ari"
  // with a result of 3.
  if (!lpName) return len + 1;
  if (c <= 0) return 0;
  int n = std::min(len, c - 1);
  memcpy(lpName, name, n);
  lpName[n] = '\0';
  return n;
}

// ---- DrawText -------------------------------------------------------------------------------

namespace {

const unsigned kDot = '.';

// Three separate dots survive the write-back for DT_MODIFYSTRING, where a codepoint of 256 or more
// would become '?'.
std::vector<unsigned> Ellipsis() { return {kDot, kDot, kDot}; }

// Cuts a line so that it and "..." fit into `width`; word ellipsis cuts at a word end.
void EndEllipsis(FontFace* f, Line& line, int width, bool wordCut) {
  if (LineWidth(f, line.cps) <= width) return;
  int ew = LineWidth(f, Ellipsis());
  // Counts the characters that fit beside the dots. With letters 10 wide, dots 5 wide and a width
  // of 50, three letters stay (30 + 15); a fourth would need 55. If nothing fits, the dots remain
  // alone.
  size_t keep = 0;
  int w = 0;
  while (keep < line.cps.size() && w + CharAdvance(f, line.cps[keep]) + ew <= width) w += CharAdvance(f, line.cps[keep++]);
  if (wordCut) {
    // Steps back to the start of the cut word, then the loop below drops the spaces before it:
    // "one two three" cut after "th" becomes "one two". When the first word itself is cut, k
    // reaches 0 and the cut inside the word stands.
    size_t k = keep;
    while (k > 0 && line.cps[k - 1] != ' ' && k < line.cps.size() && line.cps[k] != ' ') --k;
    if (k > 0) keep = k;
    while (keep > 0 && line.cps[keep - 1] == ' ') --keep;
  }
  line.cps.resize(keep);
  line.underline.resize(keep);
  for (unsigned e : Ellipsis()) {
    line.cps.push_back(e);
    line.underline.push_back(false);
  }
}

// Keeps the last path component and puts "..." in the middle of the rest.
void PathEllipsis(FontFace* f, Line& line, int width) {
  if (LineWidth(f, line.cps) <= width) return;
  // The line's length stands for "no separator found"; such a text is cut at its end instead.
  size_t slash = line.cps.size();
  for (size_t i = line.cps.size(); i > 0; --i)
    if (line.cps[i - 1] == '\\' || line.cps[i - 1] == '/') {
      slash = i - 1;
      break;
    }
  if (slash == line.cps.size()) {
    EndEllipsis(f, line, width, false);
    return;
  }
  std::vector<unsigned> tail(line.cps.begin() + slash, line.cps.end());
  // The tail keeps its separator. With every character 10 wide and a width of 160,
  // "C:\dir\sub\file.txt" leaves 160 - 90 - 30 = 40, so it becomes "C:\d...\file.txt". A negative
  // rest keeps nothing before the dots.
  int avail = width - LineWidth(f, tail) - LineWidth(f, Ellipsis());
  size_t keep = 0;
  int w = 0;
  while (keep < slash && w + CharAdvance(f, line.cps[keep]) <= avail) w += CharAdvance(f, line.cps[keep++]);
  std::vector<unsigned> out(line.cps.begin(), line.cps.begin() + keep);
  for (unsigned e : Ellipsis()) out.push_back(e);
  out.insert(out.end(), tail.begin(), tail.end());
  line.cps = out;
  line.underline.assign(out.size(), false);
}

std::vector<Line> WrapLine(FontFace* f, const Line& in, int width, bool breakWords) {
  std::vector<Line> out;
  size_t i = 0, n = in.cps.size();
  // An empty line is passed through, so blank lines keep their height.
  if (n == 0) return {in};
  while (i < n) {
    size_t start = i, lastBreak = std::string::npos;
    int w = 0;
    size_t j = i;
    for (; j < n; ++j) {
      int a = CharAdvance(f, in.cps[j]);
      // The space is noted before the width test, so one that itself overflows can still be the
      // break: "ab cd" in a width of two characters gives "ab" and "cd". The test j > start puts
      // at least one character on each line, which guarantees progress.
      if (in.cps[j] == ' ') lastBreak = j;
      if (w + a > width && j > start) break;
      w += a;
    }
    size_t end = j;
    size_t next = j;
    if (j < n) {
      // The space at the break is consumed. One at the very start of the line does not count, as
      // breaking there would give an empty line. With `breakWords` and no usable space, the line
      // is cut at j, inside the word.
      if (lastBreak != std::string::npos && lastBreak > start) {
        end = lastBreak;
        next = lastBreak + 1;
      } else if (!breakWords) {
        // A word longer than the line stays whole.
        while (end < n && in.cps[end] != ' ') ++end;
        next = end < n ? end + 1 : end;
      }
    }
    Line l;
    l.cps.assign(in.cps.begin() + start, in.cps.begin() + end);
    l.underline.assign(in.underline.begin() + start, in.underline.begin() + end);
    // Characters and marks are removed together to keep the two vectors equally long.
    while (!l.cps.empty() && l.cps.back() == ' ') {
      l.cps.pop_back();
      l.underline.pop_back();
    }
    out.push_back(l);
    i = next;
    while (i < n && in.cps[i] == ' ' && i > start) ++i;
  }
  return out;
}

}  // namespace

int DrawText(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lprc) return 0;
  if (!lpchText) cchText = 0;
  // A negative count means a terminated string. The null test above must come first; a null text
  // is treated as empty and still counts as one line.
  if (cchText < 0) cchText = static_cast<int>(strlen(lpchText));
  std::lock_guard<std::recursive_mutex> g(TextLock());
  FontFace* f = FaceOf(dc);
  const TEXTMETRIC& tm = f->Metrics();
  int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // With DT_TABSTOP, bits 8 to 15 of `format` carry the tab width in average characters: 4 with an
  // average of 6 gives 24 pixels. They are cleared next, because the same bits are flags
  // otherwise; a 4 there would read as DT_CALCRECT.
  int tab = ((format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8) * tm.tmAveCharWidth;
  if (format & DT_TABSTOP) format &= ~0xFF00u;
  bool prefix = !(format & DT_NOPREFIX);

  // Split into lines, strip prefixes, expand tabs.
  std::vector<Line> lines(1);
  for (int i = 0; i < cchText; ++i) {
    unsigned char ch = static_cast<unsigned char>(lpchText[i]);
    // A CR LF pair makes one break, a lone CR or LF makes one each. In single-line mode both
    // characters are dropped.
    if (ch == '\r' || ch == '\n') {
      if (format & DT_SINGLELINE) continue;
      if (ch == '\r' && i + 1 < cchText && lpchText[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    bool under = false;
    // "&&" gives one ampersand, "&File" gives "File" with the F marked, and a lone "&" at the end
    // disappears.
    if (prefix && ch == '&') {
      if (i + 1 < cchText && lpchText[i + 1] == '&') {
        ++i;
      } else if (i + 1 < cchText) {
        ch = static_cast<unsigned char>(lpchText[++i]);
        under = !(format & DT_HIDEPREFIX);
      } else {
        continue;
      }
    }
    Line& l = lines.back();
    // Fills with spaces up to the next stop: at 30 pixels with stops every 24 and spaces of 6,
    // three spaces reach 48. Text already on a stop moves to the following one. The minimum of 1
    // for a space keeps the loop finite.
    if (ch == '\t' && (format & DT_EXPANDTABS) && tab > 0) {
      int w = LineWidth(f, l.cps);
      int sp = std::max(1, CharAdvance(f, ' '));
      int target = (w / tab + 1) * tab;
      while (w < target) {
        l.cps.push_back(' ');
        l.underline.push_back(false);
        w += sp;
      }
      continue;
    }
    l.cps.push_back(ByteToCodepoint(ch));
    l.underline.push_back(under && !(format & DT_PREFIXONLY));
  }

  int boxW = lprc->right - lprc->left;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    std::vector<Line> wrapped;
    for (const auto& l : lines) {
      auto part = WrapLine(f, l, std::max(1, boxW), (format & DT_EDITCONTROL) != 0);
      wrapped.insert(wrapped.end(), part.begin(), part.end());
    }
    lines = wrapped;
  }
  // Follows wrapping, so each wrapped line is shortened by itself. A path ellipsis takes
  // precedence over the other two.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    for (auto& l : lines) {
      if (format & DT_PATH_ELLIPSIS)
        PathEllipsis(f, l, boxW);
      else
        EndEllipsis(f, l, boxW, (format & DT_WORD_ELLIPSIS) != 0);
    }
    if ((format & DT_MODIFYSTRING) && lines.size() == 1 && lpchText) {
      // The shortened text goes back, never longer than the caller's text.
      const Line& l = lines[0];
      char* out = const_cast<char*>(lpchText);
      size_t n = std::min<size_t>(l.cps.size(), static_cast<size_t>(cchText));
      for (size_t i = 0; i < n; ++i) out[i] = l.cps[i] < 256 ? static_cast<char>(l.cps[i]) : '?';
      // The terminator is written only when the result is shorter, since a counted text need not
      // have room for one.
      if (n < static_cast<size_t>(cchText)) out[n] = '\0';
    }
  }

  int total = lineH * static_cast<int>(lines.size());
  int maxW = 0;
  for (const auto& l : lines) maxW = std::max(maxW, LineWidth(f, l.cps));
  int top = lprc->top;
  // Vertical alignment applies to single-line text only. A line of 16 in a box of 30 starts 7
  // below the top when centred.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = lprc->top + (lprc->bottom - lprc->top - lineH) / 2;
    else if (format & DT_BOTTOM)
      top = lprc->bottom - lineH;
  }
  if (format & DT_CALCRECT) {
    // Wrapped text of several lines that fits keeps the caller's width; otherwise the right edge
    // moves to the widest line. Nothing is drawn in this mode.
    if (!(format & DT_WORDBREAK) || maxW > boxW || lines.size() == 1) lprc->right = lprc->left + maxW;
    lprc->bottom = lprc->top + total;
    return total;
  }
  RECT devBox = Normalized(RECT{dc->ToDevX(lprc->left), dc->ToDevY(lprc->top), dc->ToDevX(lprc->right),
                                dc->ToDevY(lprc->bottom)});
  std::vector<RECT> clip = ClipWith(dc, (format & DT_NOCLIP) ? nullptr : &devBox);
  bool opaque = dc->st.bkMode == OPAQUE;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lw = LineWidth(f, lines[i].cps);
    int x = lprc->left;
    // Each line is aligned by its own width, so the lines of a centred text start at different
    // places.
    if (format & DT_CENTER)
      x = lprc->left + (boxW - lw) / 2;
    else if (format & DT_RIGHT)
      x = lprc->right - lw;
    int y = top + static_cast<int>(i) * lineH;
    DrawLineText(dc, f, clip, dc->ToDevX(x), dc->ToDevY(y), lines[i], opaque, nullptr, FontUnderline(dc),
                 FontStrike(dc));
  }
  // For a vertically aligned single line the result runs from the top of the rectangle to the
  // bottom of the text: 7 + 16 = 23 in the example of a centred line above.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - lprc->top + total : total;
}
