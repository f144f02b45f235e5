#pragma once
// The record readers and writers work on the platform's little-endian cursors.
#include "platform/byte_cursor.h"

namespace docmodel {

using platform::ByteReader;
using platform::ByteWriter;

}  // namespace docmodel
