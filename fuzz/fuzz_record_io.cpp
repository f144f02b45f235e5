// Record images over arbitrary bytes: every reader stays inside its span and every writer gives back
// the exact image size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "docmodel/default_properties.h"
#include "docmodel/environment.h"
#include "docmodel/record_io.h"

using namespace docmodel;
using platform::ByteReader;
using platform::ByteWriter;

// Decodes the same input once per record format, each time with a fresh reader starting at byte 0,
// then encodes the result and compares the length with that format's constant. Nothing is checked
// between reading and writing, so a record from a short input still goes through the writer. A
// wrong length aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (bool chained : {false, true}) {
        ByteReader in(bytes);
        ObjectRecord obj;
        ReadObjectRecord(in, obj, chained);
        ByteWriter out;
        WriteObjectRecord(out, obj, chained);
        if (out.size() != (chained ? kChainedObjectImageSize : kObjectImageSize)) std::abort();
    }
    {
        ByteReader in(bytes);
        PageRecord page;
        ReadPageRecord(in, page);
        ByteWriter out;
        WritePageRecord(out, page);
        if (out.size() != kPageImageSize) std::abort();
    }
    {
        ByteReader in(bytes);
        ActionEntry entry;
        ReadActionEntry(in, entry);
        ByteWriter out;
        WriteActionEntry(out, entry);
        if (out.size() != kActionEntrySize) std::abort();
    }
    {
        ByteReader in(bytes);
        const DocEnvironment env;
        CDefaultPropertyManager defaults(env);
        defaults.Read(in);
        // A second reader over the same bytes, because the first has already moved on; neither
        // manager's state is written back or compared.
        ByteReader again(bytes);
        CRecentColorManager colours;
        colours.Read(again);
    }
    return 0;
}
