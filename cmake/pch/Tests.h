// Precompiled once for the test programs: the program's outside headers and GoogleTest with GoogleMock.
#pragma once

#include "Program.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
