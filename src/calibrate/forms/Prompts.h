#pragma once
// The prompts and file, print and font dialogs are shared with Zelmo.
#include "platform/Prompts.h"

namespace calib {
using ::Prompts;
using ::QtFilterAt;
using ::QtFilterList;
using ::QtPrompts;
}  // namespace calib
