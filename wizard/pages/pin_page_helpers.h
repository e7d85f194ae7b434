// Small control helpers of the pin pages: numbers in windows and combos, the refill of one
// pin-count combo of the chain, the keypad-size combo and the range-error box.
#pragma once

#include "platform/fw/fw.h"

void SetWindowInt(CWnd* window, int value);
int GetWindowInt(CWnd* window);  // 0 for text that is no number
bool GetComboInt(CComboBox* combo, int* value);  // false without a selection
void SelectComboInt(CComboBox* combo, int value);  // the selection stays when no item is the value
void FillComboRange(int first, int last, int step, CComboBox* combo);
void ShowRangeError(const char* name, int minimum, int maximum, CWnd* owner);

// One step of the pin-count chain: refills the combo with minimum .. maximum and keeps the number
// chosen before when it still lies in range, else selects the maximum. Returns the selected number.
int RefillCountCombo(CComboBox* combo, int minimum, int maximum);

// The "In*Out" entry of the keypad-size combo split at its '*'; "None" (entry 0) or no selection
// leaves the outputs as given.
void ReadKeypadSize(CComboBox* combo, int* inputs, int* outputs);
// Selects the entry of the project's key matrix so that a later store writes it back unchanged;
// "None" for 0 x 0; no entry fits: the selection stays, and the caller keeps the project's size.
bool SelectKeypadSize(CComboBox* combo, int inputs, int outputs);
