// The options file: mask options of the K720, K720C and Q720 families, the sections of a project, the layout.
#include "backend/packer/options_file.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/chip_prop_loader.h"
#include "platform/msg/msg.h"

namespace {

// Turns a chip's option block into named text pairs and lays sections of such pairs out as file
// bytes. MaskOptionPairs chooses a branch by the start of the chip name, tests single bits through
// Bit and appends the pairs in their final order. OptionsFileBytes knows nothing of chips and
// writes the sections it is given in their order. Bit counts bytes from the low end of each word:
// byte 5, bit 2 is bit 10 of word 1.
bool Bit(const tagPackExtra& b, int byte, int bit) {
  return ((b.word[byte / 4] >> (8 * (byte % 4) + bit)) & 1u) != 0;
}

bool Starts(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

bool InList(const char* chip, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcasecmp(chip, n) == 0) return true;
  return false;
}

// How many of the ports BP2, BP3 and BP4 a K720 chip adds to BP0 and BP1.
int ExtraK720Ports(const char* chip) {
  // Whole names are compared here, ignoring case, so a listed name with a suffix falls through to
  // 0 and keeps only BP0 and BP1.
  if (InList(chip, {"K720A300", "K720A340", "K720B300", "K720B340"})) return 3;
  if (InList(chip, {"K720A070", "K720A075", "K720A080", "K720A085", "K720A100", "K720A101", "K720A111", "K720A120",
                    "K720A025", "K720A035", "K720A045", "K720A065", "K720A121", "K720A131", "K720A151", "K720A171",
                    "K720A191", "K720B100", "K720B120", "K720B150", "K720B170", "K720B190"}))
    return 2;
  if (InList(chip, {"K720A051", "K720A061", "K720A071", "K720A081", "K720A017", "K720A022", "K720A032", "K720A042",
                    "K720B016", "K720B021", "K720B031", "K720B041", "K720B070", "K720B080"}))
    return 1;
  return 0;
}

std::string Name(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

void IrPairs(const tagPackExtra& b, OptionPairs& p) {
  // This bit works the other way round: set means off, and the carrier and modulation pairs are
  // then left out.
  if (Bit(b, 0, 4)) {
    p.push_back({"IR Output on BP03", "Disable"});
    return;
  }
  p.push_back({"IR Output on BP03", "Enable"});
  p.push_back({"IR carrier", Bit(b, 0, 1) ? "38KHZ" : "56KHZ"});
  p.push_back({"IR modulation", Bit(b, 0, 3) ? "High" : "Low"});
}

void PutWord(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

}  // namespace

OptionPairs MaskOptionPairs(const char* chip, const tagPackExtra& b, unsigned long& oscillatorClock) {
  OptionPairs p;
  const unsigned long clock = b.word[1];
  // Set before the branches, so the caller gets a clock for a null or unknown chip as well.
  oscillatorClock = clock;
  if (!chip) chip = "";
  // This test must stay ahead of the K720 one, because a K720C name starts with "K720" too and
  // would be taken by that branch.
  if (Starts(chip, "K720C")) {
    // A clock other than the three has no text: the pair is left out rather than written without a value.
    const char* text = clock == 0x36B000 ? "3.58M" : clock == 0x3E8000 ? "4M" : clock == 0x7D0000 ? "8M" : nullptr;
    if (text) p.push_back({"System Clock", text});
    p.push_back({"Discharge resistance", Bit(b, 1, 7) ? "Enable" : "Disable"});
  } else if (Starts(chip, "K720") || Starts(chip, "Q720L")) {
    char text[96];
    // The block holds the system clock, and bit 6 says that it is half the oscillator's. With
    // 4000000 in the block and the bit set, the oscillator is 8000000 and the text shows 8000KHz.
    oscillatorClock = Bit(b, 0, 6) ? 2 * clock : clock;
    std::snprintf(text, sizeof text, "%s\n(User's Oscillator Clock (OSC): %luKHz)", Bit(b, 0, 6) ? "OSC/2" : "OSC/1",
                  oscillatorClock / 1000);
    p.push_back({"System Clock", text});
    p.push_back({"Watch Dog Timer", Bit(b, 0, 0) ? "Enable" : "Disable"});
    if (Bit(b, 0, 5)) {
      p.push_back({"Low Voltage Reset", "Enable"});
      p.push_back({"Reset Voltage", "1.9+/-0.2V"});
    } else {
      p.push_back({"Low Voltage Reset", "Disable"});
    }
    p.push_back({"DAC Current", Bit(b, 0, 2) ? "5mA" : "3mA"});
    // Input and output bits of BP0 to BP4.
    const int bits[5][2][2] = {{{0, 7}, {1, 0}}, {{1, 1}, {1, 2}}, {{1, 3}, {1, 4}}, {{1, 5}, {1, 6}}, {{2, 0}, {2, 1}}};
    // The result lies between 2 and 5, which keeps n inside the five rows of bits. A further port
    // needs a new row first.
    const int ports = 2 + ExtraK720Ports(chip);
    for (int n = 0; n < ports; ++n) {
      p.push_back({Name("BP%d Input Type", n), Bit(b, bits[n][0][0], bits[n][0][1]) ? "Pull High 450K ohm" : "Floating"});
      p.push_back({Name("BP%d Output Type", n), Bit(b, bits[n][1][0], bits[n][1][1]) ? "CMOS" : "Open-Drain"});
    }
    IrPairs(b, p);
  } else if (Starts(chip, "Q720H") || Starts(chip, "Q720P")) {
    p.push_back({"Watch Dog Timer", Bit(b, 0, 0) ? "Enable" : "Disable"});
    if (Bit(b, 0, 5)) {
      p.push_back({"Low Voltage Reset", "Enable"});
      p.push_back({"Reset Voltage", Bit(b, 2, 7) ? "1.9" : "1.7"});
    } else {
      p.push_back({"Low Voltage Reset", "Disable"});
    }
    // Input, pull and strength bits of BP0 to BP3; the block holds no bits for further ports.
    const int bits[4][3][2] = {{{0, 7}, {1, 0}, {3, 2}}, {{1, 1}, {1, 2}, {3, 3}}, {{1, 3}, {1, 4}, {3, 4}},
                               {{1, 5}, {1, 6}, {3, 5}}};
    I_ItemProperty* item = GetChipItemProperty(chip);
    // Without a chip item the count is 0 and no port pairs are written; the other options still
    // are.
    int ports = item ? item->GetInt("PortNumber") : 0;
    if (ports > 4) ports = 4;
    for (int n = 0; n < ports; ++n) {
      std::string input = "Floating";
      // The first bit switches the pull on, the second gives its direction and the third its
      // strength. For BP0, with byte 0 bit 7 and byte 3 bit 2 set but byte 1 bit 0 clear, the text
      // is "Pull Low 1M ohm".
      if (Bit(b, bits[n][0][0], bits[n][0][1]))
        input = std::string("Pull ") + (Bit(b, bits[n][1][0], bits[n][1][1]) ? "High" : "Low") + " " +
                (Bit(b, bits[n][2][0], bits[n][2][1]) ? "1M ohm" : "150K ohm");
      p.push_back({Name("BP%d Input Type", n), input});
      p.push_back({Name("BP%d Output Type", n), "CMOS"});
    }
    IrPairs(b, p);
  } else {
    char text[256];
    // An unknown family is reported to the user but is no error for the caller, who gets an empty
    // list.
    std::snprintf(text, sizeof text, "No GetMaskOptionString for %s(%s:%d)", chip, "Pack720", 3284);
    MessageBox(nullptr, text, "pack", MB_OK);
  }
  return p;
}

std::string OptionsFileBytes(const std::vector<OptionSection>& sections) {
  std::string body;
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the file, so the first section begins behind the count and the
  // offset list: with two sections at 4 + 4 * 2 = 12.
  const uint32_t first = static_cast<uint32_t>(4 + 4 * sections.size());
  for (const OptionSection& s : sections) {
    // Taken before the section is appended, while the body's size is still the section's start.
    offsets.push_back(first + static_cast<uint32_t>(body.size()));
    PutWord(body, 1);
    PutWord(body, static_cast<uint32_t>(s.pairs.size()));
    body += s.title;
    body += '\0';
    for (const auto& [name, value] : s.pairs) {
      body += name;
      body += '\0';
      body += value;
      body += '\0';
    }
  }
  std::string out;
  PutWord(out, static_cast<uint32_t>(sections.size()));
  for (uint32_t o : offsets) PutWord(out, o);
  return out + body;
}
