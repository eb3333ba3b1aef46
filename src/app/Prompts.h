#pragma once
// The prompts and file dialogs are shared with the calibration program.
#include "platform/Prompts.h"
