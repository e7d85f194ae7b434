// Placement of a key matrix on a pin-usage map: best-fit inputs over runs of ports, first-fit
// outputs over ports that hold no input.
#pragma once

#include <vector>

// Values of a pin-usage map (one byte per pin position, position = port * 4 + bit).
enum : unsigned char { kPinFree = 0, kPinUsed = 1, kPinKeyInput = 2, kPinKeyOutput = 3 };

class C_KeyMatrixPlacement {
 public:
  // Marks `count` free positions of the first `ports` whole ports with kPinKeyInput; 1 on success.
  // On failure every kPinKeyInput of those ports is cleared and the answer is 0.
  static int AllocateKeyInputs(int ports, std::vector<unsigned char>& map, int count);
  // Marks `count` free positions of ports without inputs with kPinKeyOutput; 1 on success.
  static int AllocateKeyOutputs(int ports, std::vector<unsigned char>& map, int count);
  // Positions holding a value, in ascending order.
  static std::vector<int> PositionsOf(const std::vector<unsigned char>& map, unsigned char value);
};
