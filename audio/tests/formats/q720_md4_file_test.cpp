// Tests of the Q720 MD4 word-stream formats (20D, 20N): group padding, silence runs and words, event
// placement and forms, reopening through the factory, the stream replayed by the chip's rules, and failures.
#include "audio/formats/q720_md4_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/codecs/md4s_tables.h"
#include "audio/codecs/q720_md4_enc_dec.h"
#include "audio/formats/k720_mpm_file.h"
#include "audio/tests/codecs/speech_signal.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

using format_test::SoundPtr;

// Words are little-endian. A last odd byte is dropped without notice.
std::vector<WORD> Words(const std::vector<BYTE>& bytes) {
  std::vector<WORD> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(static_cast<WORD>(bytes[i] | (bytes[i + 1] << 8)));
  return w;
}

// Widens words to int, the type the sound makers take.
std::vector<int> Ints(const std::vector<WORD>& w) { return std::vector<int>(w.begin(), w.end()); }

// What a word stream holds, read by the chip's rules: a word whose bits 6-9 are 1000 is a command (no code
// group has a code of -8 first); bits 5-9 of 10000 start a block head.
struct Item {
  enum Kind { kHead, kGroup, kFirstSilence, kRepeat, kTable, kPwm, kEnd } kind;
  // Index of the item's first word in the stream.
  size_t at;
  std::vector<WORD> words;
};

// Splits the stream into items until the end command or the first thing it can't place. *ended
// becomes true only when the end command is the very last word, so callers check it before they
// trust the list; on an unknown command or a cut-off item the items found so far are returned with
// *ended false.
std::vector<Item> Walk(const std::vector<WORD>& w, bool* ended) {
  std::vector<Item> items;
  *ended = false;
  size_t i = 0;
  // Takes n words as one item and moves on, or leaves i where it is and reports failure when fewer
  // than n words remain.
  auto take = [&](Item::Kind kind, size_t n) -> bool {
    if (i + n > w.size()) return false;
    items.push_back(
        {kind, i, std::vector<WORD>(w.begin() + static_cast<long>(i), w.begin() + static_cast<long>(i + n))});
    i += n;
    return true;
  };
  while (i < w.size()) {
    const WORD x = w[i];
    bool ok = true;
    // A head word also has 1000 in bits 6-9, so this test must come before the command test.
    // 0x0227 shifted right by five is 0x11 and not 0x10, so it falls through to the commands.
    if (((x >> 5) & 31) == 0x10) {
      ok = take(Item::kHead, 4);
    } else if (((x >> 6) & 15) == 8) {
      switch (x) {
        case 0x0201: ok = take(Item::kFirstSilence, 3); break;
        case 0x0237: ok = take(Item::kRepeat, 3); break;
        case 0x0227: ok = take(Item::kTable, 3); break;
        case 0x0222:
        // The length depends on the second word: bit 9 set means a third word follows. The bounds
        // check comes first because that word may lie past the end.
        case 0x0224: ok = i + 1 < w.size() && take(Item::kPwm, (w[i + 1] & 0x200) ? 3 : 2); break;
        case 0x023F:
          // Nothing may follow the end command, so one extra word leaves *ended false.
          ok = take(Item::kEnd, 1);
          *ended = i == w.size();
          return items;
        default: ok = false;
      }
    } else {
      // Whatever is neither a head nor a command is plain codes, two words for five samples.
      ok = take(Item::kGroup, 2);
    }
    if (!ok) break;
  }
  return items;
}

// Sign-extends the low four bits and ignores the bits above, so callers can pass a shifted word
// unmasked: 9 gives -7 and 7 stays 7.
int Signed4(int v) { return (v & 8) ? (v & 15) - 16 : (v & 15); }

// The samples the chip plays: code groups through the predictor, repeated zero words as zero-code groups.
std::vector<int> Play(const std::vector<Item>& items) {
  std::vector<int> out;
  // This state runs on from item to item. A new block head replaces the step and the coefficients
  // but keeps the last two samples, so blocks join without a reset.
  int y1 = 0, y2 = 0, step = 0, c1 = 0, c2 = 0;
  auto group = [&](WORD w0, WORD w1) {
    // Each word holds two whole codes in bits 6-9 and 2-5. The fifth code is split over the low
    // two bits of both words, the first word giving the upper half: 2 and 1 make 1001, which is
    // -7.
    const int codes[5] = {Signed4(w0 >> 6), Signed4(w0 >> 2), Signed4(w1 >> 6), Signed4(w1 >> 2),
                          Signed4(((w0 & 3) << 2) | (w1 & 3))};
    for (int code : codes) {
      // The coefficients count in quarters: with y1 = 2560, c1 = 4 and c2 = 0, d is 10 * 4 = 40
      // and the prediction is 20 * 128 = 2560 again. The shifts drop low bits at the same places
      // for each sample, so their order matters to the result.
      const int d = c1 * (y1 >> 8) + c2 * (y2 >> 8);
      const int y = (d >> 1) * 128 + code * step;
      out.push_back(y);
      // The older sample has to be moved before y1 is overwritten.
      y2 = y1;
      y1 = y;
    }
  };
  for (const Item& it : items) {
    if (it.kind == Item::kHead) {
      // The low five bits of the head count the steps from 1, the table from 0.
      step = md4s_tables::kQ720Steps[static_cast<size_t>((it.words[0] & 31) - 1)];
      c1 = Signed4(it.words[1] >> 6);
      c2 = Signed4(it.words[1] >> 2);
      // A head carries the first five codes of its block in its last two words, so it yields
      // samples like a plain group.
      group(it.words[2], it.words[3]);
    } else if (it.kind == Item::kGroup) {
      group(it.words[0], it.words[1]);
    } else if (it.kind == Item::kRepeat) {
      // The repeat count is in words and a group has two: 510 words are 255 groups, or 1275
      // samples. Event and end items give no samples.
      for (WORD k = 0; k < it.words[1] / 2; ++k) group(0, 0);
    }
  }
  return out;
}

// Reduces items to their order, so a layout can be compared without its code words.
std::vector<Item::Kind> KindsOf(const std::vector<Item>& items) {
  std::vector<Item::Kind> k;
  for (const Item& it : items) k.push_back(it.kind);
  return k;
}

class Q720Md4Formats : public ::testing::Test {
 protected:
  // A failed export is recorded but doesn't stop the test, so callers assert on the container's ok
  // flag before they use it.
  mpm_test::Container Export(C_WavData* s, DWORD type, const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_EQ(s->ExportAs(type, path.c_str()), 1);
    return mpm_test::Parse(audio_test::ReadBytes(path));
  }
  audio_test::ScratchDir dir;
};

// A sine of amplitude 1500 around the mid level 2048 stays between 548 and 3548, inside the 12-bit
// range.
std::vector<int> Loud(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(2048 + static_cast<int>(1500 * std::sin(i * 0.7)));
  return v;
}

TEST_F(Q720Md4Formats, TwelveSamplesAreWrittenAsFifteenInThreeGroups) {
  SoundPtr s(mpm_test::MakeSound12(Loud(12)));
  auto c = Export(s.get(), Q720_MD4_TYPE_ID, "a.20d");
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, "K20D");
  // Twelve samples need three groups of five, and the count in the container is the padded one.
  EXPECT_EQ(c.sampleCount, 15u);
  ASSERT_EQ(c.prepared.size(), 15u);
  for (size_t i = 12; i < 15; ++i) EXPECT_EQ(c.prepared[i], 2048);  // the mid level, not a full-scale step
  EXPECT_EQ(c.reconCount, 0u);
  bool ended;
  auto items = Walk(Words(c.stream), &ended);
  ASSERT_TRUE(ended);
  // Three groups but only two group items, as the first group travels inside the head.
  EXPECT_EQ(KindsOf(items), (std::vector<Item::Kind>{Item::kHead, Item::kGroup, Item::kGroup, Item::kEnd}));
  // The sound itself keeps its length.
  EXPECT_EQ(s->GetWavInfo()->GetSampleCount(), 12u);
}

TEST_F(Q720Md4Formats, LongSilenceIsWrittenInPiecesOf1275Samples) {
  SoundPtr s(mpm_test::MakeSound12(std::vector<int>(3000, 2048)));
  auto c = Export(s.get(), Q720_MD4_TYPE_ID, "s.20d");
  ASSERT_TRUE(c.ok);
  // Two pieces of 1275 samples cover 2550; the 450 left are 90 groups, or 180 words.
  EXPECT_EQ(Words(c.stream), (std::vector<WORD>{0x0201, 0x0001, 0x0000, 0x0237, 510, 0x0000, 0x0237, 510, 0x0000,
                                                0x0237, 180, 0x0000, 0x023F}));
  // The cuts exist in the stream only: the container lists one segment, with an inclusive last
  // sample.
  ASSERT_EQ(c.silences.size(), 1u);
  EXPECT_EQ(c.silences[0], (std::pair<DWORD, DWORD>{0, 2999}));
}

TEST_F(Q720Md4Formats, SilenceWordsOfShortRuns) {
  struct Row {
    int kind;
    DWORD count;
    std::vector<WORD> words;
  };
  const S_MpmEventRecord event{0, 3, 1};
  // The repeat count is the sample count times 2 / 5, rounded down: 3 gives 1 and 5 gives 2, while
  // 1 and 2 give 0 and write nothing. With an event, its three words and a zero group come first
  // and the count is not reduced for that group, so 10 samples still give 4.
  for (const Row& r : {Row{1, 1, {}}, Row{1, 2, {}}, Row{1, 3, {0x0237, 1, 0}}, Row{1, 5, {0x0237, 2, 0}},
                       Row{2, 2, {0x0227, 0x301, 0x102, 0, 0}},
                       Row{2, 10, {0x0227, 0x301, 0x102, 0, 0, 0x0237, 4, 0}}}) {
    // A new file and stream for each row keep the words of one row out of the next.
    C_Q720Md4File f;
    C_MpmStream out;
    ASSERT_TRUE(f.WriteSilence(r.kind, r.count, r.kind == 2 ? &event : nullptr, 0, &out)) << r.count;
    EXPECT_EQ(Words(out.Data()), r.words) << r.kind << "/" << r.count;
  }
}

TEST_F(Q720Md4Formats, AnEventBeforeTheFirstPlainGroupIsWrittenBeforeIt) {
  struct Row {
    const char* name;
    DWORD position;
    size_t groupsBefore;  // plain groups between the first block head and the event
  };
  // The head holds samples 0-4 and the first plain group 5-9. Positions 0 and 3 can't go into or
  // before the head and land right after it, 5 is already on that boundary, and 7 moves up to 10,
  // behind one plain group.
  for (const Row& r : {Row{"at_0", 0, 0}, Row{"at_3", 3, 0}, Row{"at_5", 5, 0}, Row{"at_7", 7, 1}}) {
    SCOPED_TRACE(r.name);
    SoundPtr s(mpm_test::MakeSound12(Loud(400)));
    s->GetEventMgr()->AddEventAtSample(5, r.position, "", 1);
    auto c = Export(s.get(), Q720_MD4_TYPE_ID, "e.20d");
    ASSERT_TRUE(c.ok);
    bool ended;
    auto items = Walk(Words(c.stream), &ended);
    ASSERT_TRUE(ended);
    // Guards the indexing below, which reaches item 1 + groupsBefore.
    ASSERT_GE(items.size(), 3u + r.groupsBefore);
    EXPECT_EQ(items[0].kind, Item::kHead);
    for (size_t g = 0; g < r.groupsBefore; ++g) EXPECT_EQ(items[1 + g].kind, Item::kGroup);
    const Item& ev = items[1 + r.groupsBefore];
    ASSERT_EQ(ev.kind, Item::kTable);
    WORD code;
    ASSERT_TRUE(K720EventCode(5, true, &code));
    // The second word is 0x0300 plus the last event argument, here 1.
    EXPECT_EQ(ev.words, (std::vector<WORD>{0x0227, 0x0301, code}));
    // An event among plain groups takes no playing time, so the length is unchanged.
    EXPECT_EQ(Play(items).size(), 400u);
  }
}

TEST_F(Q720Md4Formats, StreamPlaysBackTheSoundAndItsSilence) {
  std::vector<int> v = Ints(speech_test::Voiced(3000));
  // The silence covers samples 1500 to 3499, which puts the event at 800 in speech and the one at
  // 2400 in the silence.
  v.insert(v.begin() + 1500, 2000, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  s->GetEventMgr()->AddEventAtSample(7, 800, "", 2);
  s->GetEventMgr()->AddEventAtSample(9, 2400, "", 3);  // inside the silence
  auto c = Export(s.get(), Q720_MD4_TYPE_ID, "p.20d");
  ASSERT_TRUE(c.ok);
  bool ended;
  auto items = Walk(Words(c.stream), &ended);
  ASSERT_TRUE(ended);
  std::vector<size_t> tables;
  size_t repeats = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == Item::kTable) tables.push_back(i);
    if (items[i].kind == Item::kRepeat) ++repeats;
  }
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_GE(repeats, 2u);  // the silence is cut at its event
  // The event inside the silence is followed by its zero group and the rest of the silence.
  EXPECT_EQ(items[tables[1] + 1].kind, Item::kGroup);
  EXPECT_EQ(items[tables[1] + 1].words, (std::vector<WORD>{0, 0}));
  const std::vector<int> played = Play(items);
  // Every sample has its place (the event's zero group plays one group more inside the silence).
  ASSERT_GE(played.size(), v.size());
  EXPECT_LE(played.size(), v.size() + 5);
  double sig = 0, err = 0;
  // Only the speech before the silence is measured: the extra group at the silent event shifts
  // what comes later, and a sample-by-sample comparison would fail there.
  for (size_t i = 0; i < 1500; ++i) {
    // The player works around zero at 16 times the 12-bit scale, so the reference is brought to
    // the same form.
    const double ref = (v[i] - 2048) * 16.0;
    sig += ref * ref;
    err += (ref - played[i]) * (ref - played[i]);
  }
  EXPECT_GT(10 * std::log10(sig / err), 12.0);
  EXPECT_EQ(c.events.size(), 2u);
}

TEST_F(Q720Md4Formats, PwmMethodWritesThePwmForms) {
  SoundPtr s(mpm_test::MakeSound12(Loud(600)));
  s->GetEventMgr()->AddEventAtSample(255, 0, "", 0x12);  // record 0: level A
  s->GetEventMgr()->AddEventAtSample(5, 300, "", 6);     // passed through: table form
  // The method is set on the sound's write parameters and has to be in place before the export.
  s->GetWriteParam()->SetEventMethod(2);
  auto c = Export(s.get(), Q720_MD4_TYPE_ID, "w.20d");
  ASSERT_TRUE(c.ok);
  bool ended;
  auto items = Walk(Words(c.stream), &ended);
  ASSERT_TRUE(ended);
  std::vector<std::vector<WORD>> events;
  for (const Item& it : items)
    if (it.kind == Item::kPwm || it.kind == Item::kTable) events.push_back(it.words);
  WORD code;
  ASSERT_TRUE(K720EventCode(5, true, &code));
  // The first event becomes two PWM commands. Bit 9 is clear in both second words, so each is two
  // words long. The other event keeps the table form, with 0x0300 plus 6.
  EXPECT_EQ(events, (std::vector<std::vector<WORD>>{{0x0222, 0x00ED}, {0x0224, 0x0000}, {0x0227, 0x0306, code}}));
}

TEST_F(Q720Md4Formats, TheQm4VariantDiffersInMagicAndBlockHeadType) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(1200))));
  auto d = Export(s.get(), Q720_MD4_TYPE_ID, "x.20d");
  auto n = Export(s.get(), Q720_QM4_TYPE_ID, "x.20n");
  ASSERT_TRUE(d.ok && n.ok);
  EXPECT_EQ(n.magic, "K20N");
  ASSERT_EQ(d.bytes.size(), n.bytes.size());
  bool ended;
  auto di = Walk(Words(d.stream), &ended);
  auto ni = Walk(Words(n.stream), &ended);
  ASSERT_EQ(di.size(), ni.size());
  size_t heads = 0;
  for (size_t i = 0; i < di.size(); ++i) {
    // Outside the block heads the two streams must be equal word for word, so both variants share
    // codes, events and end.
    if (di[i].kind != Item::kHead) {
      EXPECT_EQ(di[i].words, ni[i].words);
      continue;
    }
    ++heads;
    // The low two bits of the second head word carry the type; the bits above them, with the
    // coefficients, must match.
    EXPECT_EQ(di[i].words[1] & 3, 0);
    EXPECT_EQ(ni[i].words[1] & 3, 1);
    EXPECT_EQ(di[i].words[1] & ~3, ni[i].words[1] & ~3);
  }
  // 1200 / 65 is 18 in integer division. Without this lower bound the loop would also pass on
  // streams that hold no heads.
  EXPECT_GE(heads, 1200u / 65);
}

TEST_F(Q720Md4Formats, BothFormatsReopenWithTheirEventsAndSilence) {
  struct Row {
    DWORD type;
    const char* magic;
  };
  for (const Row& r : {Row{Q720_MD4_TYPE_ID, "K20D"}, Row{Q720_QM4_TYPE_ID, "K20N"}}) {
    SCOPED_TRACE(r.magic);
    std::vector<int> v = Ints(speech_test::Voiced(2001));
    // 2001 + 700 samples are 2701, which is not a multiple of five, so the reopened sound is four
    // samples longer.
    v.insert(v.begin() + 1000, 700, 2048);
    SoundPtr s(mpm_test::MakeSound12(v));
    s->GetEventMgr()->AddEventAtSample(2, 300, "", 1);
    s->GetEventMgr()->AddEventAtSample(6, 2500, "", 3);
    const std::string path = dir.File(std::string("f.") + r.magic);
    ASSERT_EQ(s->ExportAs(r.type, path.c_str()), 1);
    format_test::FilePtr f;
    if (r.type == Q720_QM4_TYPE_ID) {
      // The factory only probes this type; its class opens it.
      C_WavFileFormat factory;
      EXPECT_EQ(factory.ProbeType(path.c_str()), r.type);
      f.reset(MakeQ720QM4File());
      ASSERT_TRUE(f->Open(path.c_str(), true, nullptr));
      ASSERT_TRUE(f->Load(1));
    } else {
      f = format_test::OpenThroughFactory(path);
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTypeId(), r.type);
    C_WavData* d = f->GetData();
    EXPECT_EQ(d->GetWavInfo()->GetSampleCount(), 2705u);  // 2701 padded to whole groups
    EXPECT_EQ(d->GetEventMgr()->GetEventList()->GetCount(), 2);
    EXPECT_EQ(d->GetSilenceSegments()->GetCount(), 1);
    const WORD* got = reinterpret_cast<const WORD*>(d->GetData());
    // Equality is exact although the coding is lossy, so the 12-bit samples must come back as they
    // were stored. The four padding samples are left out of the comparison.
    for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(got[i], v[i]) << i;
    // The silence found during the export goes into the file and must not stay behind in the
    // source sound.
    EXPECT_EQ(s->GetSilenceSegments()->GetCount(), 0);
  }
}

TEST_F(Q720Md4Formats, RefusedCodesAndUnknownMethodsFailTheSave) {
  {
    SoundPtr s(mpm_test::MakeSound12(Loud(500)));
    // Code 40 is refused, which must fail the whole export and not just drop the event.
    s->GetEventMgr()->AddEventAtSample(40, 100, "", 1);
    const std::string path = dir.File("r.20d");
    EXPECT_EQ(s->ExportAs(Q720_MD4_TYPE_ID, path.c_str()), 0);
    EXPECT_FALSE(pfs::FileExists(path));
  }
  uihost::ScopedScript script;
  // The answer is queued before the export, as the unknown method brings up a message box.
  uihost::answer_message_box(IDOK);
  SoundPtr s(mpm_test::MakeSound12(Loud(500)));
  s->GetEventMgr()->AddEventAtSample(3, 100, "", 1);
  s->GetWriteParam()->SetEventMethod(3);
  const std::string path = dir.File("m.20d");
  EXPECT_EQ(s->ExportAs(Q720_MD4_TYPE_ID, path.c_str()), 0);
  // The second try must fail too but show no second box; the record count below checks this.
  EXPECT_EQ(s->ExportAs(Q720_MD4_TYPE_ID, path.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(path));
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].text, "Wrong Converting Method:3(Q720Md4File:2)");
  // With a valid method the same sound and path work, so the failures left nothing behind that
  // blocks a later save.
  s->GetWriteParam()->SetEventMethod(1);
  EXPECT_EQ(s->ExportAs(Q720_MD4_TYPE_ID, path.c_str()), 1);
}

// A 20D writer whose codec fails its decoder check on the second block.
class C_FailingQ720Codec : public C_Q720MD4EncDec {
 public:
  bool CheckQ720Block(int* out, const int* codes, int count, int stepIndex, int c1, int c2,
                      const int16_t* steps) override {
    // The real check runs first, as it also fills out, and && counts a block only if that passed.
    // The first block gives 1 < 2, the second 2 < 2, so from there on the check fails.
    return C_Q720MD4EncDec::CheckQ720Block(out, codes, count, stepIndex, c1, c2, steps) && ++m_blocks < 2;
  }
  int m_blocks = 0;
};
class C_FailingQ720File : public C_Q720Md4File {
 public:
  // The file class gets its codec from this virtual method, which lets the test swap the codec and
  // keep the rest of the save path.
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override { return std::make_unique<C_FailingQ720Codec>(); }
};

TEST_F(Q720Md4Formats, AFailedCodecCheckFailsTheSaveAndWritesNothing) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(2000))));
  const std::string path = dir.File("c.20d");
  C_FailingQ720File file;
  // The sound still belongs to s; the file only works on it between AttachData and DetachData.
  // Save is called directly because ExportAs picks the class from a type number and would not use
  // this one.
  file.AttachData(s.get());
  EXPECT_FALSE(file.Save(path.c_str()));
  file.DetachData();
  EXPECT_FALSE(pfs::FileExists(path));
}

}  // namespace
