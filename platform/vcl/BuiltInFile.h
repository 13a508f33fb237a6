#pragma once
// Window descriptions are read in place like the pictures, by the pictures' reader.
#include "platform/pictures/BuiltInFile.h"
