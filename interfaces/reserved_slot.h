// Operations of the outside modules sit at fixed slots because callers reach them by position; a slot
// nobody uses yet is reserved and answers 0.
#pragma once

#define CU_RESERVED_SLOT(n) \
  virtual int Reserved##n() { return 0; }
