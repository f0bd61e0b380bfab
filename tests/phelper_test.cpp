// PrinterHelper construction, model settings and the job buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "printer/phelper.h"

namespace {

// Ties a PrinterHelper to a scope, so a test left early by a failed ASSERT still releases it. A
// test that dereferences object first needs result to be KAVO_OK.
struct Helper {
    explicit Helper(uint32_t model_id) { result = phelper_create(&object, model_id); }
    // The member initialisers run before the constructor body, so object is null unless
    // phelper_create stores a pointer, and a failed create then skips the destroy.
    ~Helper()
    {
        if (object != nullptr) phelper_destroy(object);
    }
    PrinterHelper* object = nullptr;
    int32_t result = 0;
};

// The range is half open and an empty one counts as zero, which the growth case with need 0 relies
// on: it checks from 256 to 256.
bool all_zero(const uint8_t* p, uint32_t from, uint32_t to)
{
    for (uint32_t i = from; i < to; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

TEST(PrinterHelper, NewObject)
{
    Helper h(0x1102);
    ASSERT_EQ(h.result, KAVO_OK);
    PrinterHelper* o = h.object;
    EXPECT_EQ(o->model_id, 0x1102u);
    EXPECT_STREQ(o->model_name, "Wendo-6");
    EXPECT_EQ(o->printer_class, 0x11020401u);
    EXPECT_EQ(o->capacity, 256u);
    EXPECT_EQ(o->length, 0u);
    EXPECT_EQ(o->growable, 1);
    EXPECT_EQ(o->in_page_mode, 0);
    ASSERT_NE(o->data, nullptr);
    EXPECT_TRUE(all_zero(o->data, 0, 256));
    // This has to be an ASSERT, since the lines after it dereference the pointer.
    ASSERT_NE(o->model_info, nullptr);
    EXPECT_EQ(o->model_info->model_id, 0x1102u);
    EXPECT_EQ(o->model_info->page_mode, 1);
}

// has_info says whether model_info must be non-null; a row can expect a name without a record, as
// "DEMO" does.
struct ModelCase {
    uint32_t model_id;
    const char* name;
    uint32_t printer_class;
    bool has_info;
};

// Two fallbacks are kept apart here. The id 0xFFFFFFFF has a row of its own, "unknown" with a
// record, while ids without a row, 0x1234 and 0, become "DEMO" with class 0 and a null model_info.
TEST(PrinterHelper, ModelComesFromTheFirstRowOfItsId)
{
    const ModelCase cases[] = {
        {0x1001, "Jaxo-1", 0x10010201, true},
        {0x9601, "Oxbo-1", 0x96010003, true},  // not the class 0x1 of "Oxbo-2" to "Oxbo-6"
        {0x3103, "Gurin-2", 0x31030002, true},
        {0x1541, "Korvi-1", 0x15411101, true},
        {0x3001, "Gurin-12", 0x30010002, true},  // no settings of its own: still a record
        {0xFFFFFFFF, "unknown", 0xFFFFFFFF, true},
        {0x1234, "DEMO", 0, false},
        {0, "DEMO", 0, false},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Helper h(c.model_id);
        ASSERT_EQ(h.result, KAVO_OK);
        // The requested id is stored even when it matches no row, so 0x1234 stays readable beside
        // the name "DEMO".
        EXPECT_EQ(h.object->model_id, c.model_id);
        EXPECT_STREQ(h.object->model_name, c.name);
        EXPECT_EQ(h.object->printer_class, c.printer_class);
        EXPECT_EQ(h.object->model_info != nullptr, c.has_info);
    }

    // The record for this id exists but holds zeros, so code that tests only model_info for null
    // still meets a width of 0.
    Helper unknown(0xFFFFFFFF);
    EXPECT_EQ(unknown.object->model_info->page_mode, 0);
    EXPECT_EQ(unknown.object->model_info->dots_width, 0u);
}

TEST(PrinterHelper, SetModelAgainReplacesTheRecord)
{
    Helper h(0x1102);
    ASSERT_EQ(phelper_set_model(h.object, 0x1101), KAVO_OK);
    EXPECT_STREQ(h.object->model_name, "Wendo-1");
    EXPECT_EQ(h.object->printer_class, 0x11010401u);
    ASSERT_NE(h.object->model_info, nullptr);
    EXPECT_EQ(h.object->model_info->compressed_raster, 1);

    // Moving to an id without a record must null the pointer; otherwise the settings of 0x1101
    // would still apply to "DEMO".
    ASSERT_EQ(phelper_set_model(h.object, 0x1234), KAVO_OK);
    EXPECT_STREQ(h.object->model_name, "DEMO");
    EXPECT_EQ(h.object->printer_class, 0u);
    EXPECT_EQ(h.object->model_info, nullptr);

    EXPECT_EQ(phelper_set_model(nullptr, 0x1101), KAVO_E_BAD_HANDLE);
}

// Create and destroy answer null with KAVO_E_PARAM, the calls that work on an existing helper with
// KAVO_E_BAD_HANDLE. The two length calls return a length, so null gives 0 there.
TEST(PrinterHelper, NullArguments)
{
    EXPECT_EQ(phelper_create(nullptr, 0x1001), KAVO_E_PARAM);
    EXPECT_EQ(phelper_destroy(nullptr), KAVO_E_PARAM);
    EXPECT_EQ(phelper_grow(nullptr, 1), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(phelper_reserve(nullptr, 1), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(phelper_set_command_language(nullptr, 2), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(phelper_job_clear(nullptr), KAVO_E_BAD_HANDLE);
    EXPECT_EQ(phelper_job_length(nullptr), 0u);
    EXPECT_EQ(phelper_job_reset(nullptr), 0u);
    // There is no result to compare; returning at all is what passes.
    phelper_reset_modes(nullptr);
}

TEST(PrinterHelper, ResetModesClearsPageMode)
{
    Helper h(0x1001);
    h.object->in_page_mode = 1;
    phelper_reset_modes(h.object);
    EXPECT_EQ(h.object->in_page_mode, 0);
}

// ---- Growth -------------------------------------------------------------------

struct GrowCase {
    // need is the argument of phelper_grow, add the expected rise in capacity above the initial
    // 256 bytes.
    uint32_t need;
    uint32_t add;
};

// The request is rounded up to a multiple of 128 and added to the capacity: 129 gives 256, and
// 7232 is 56 steps and 64 bytes, so 57 steps or 7296.
TEST(JobBuffer, GrowthInWholeSteps)
{
    const GrowCase cases[] = {{0, 0}, {1, 128}, {127, 128}, {128, 128}, {129, 256}, {256, 256}, {7232, 7296}};
    for (const GrowCase& c : cases) {
        SCOPED_TRACE(c.need);
        Helper h(0x1001);
        // The pattern fills the whole capacity, not just the 100 bytes in use, so growth must
        // carry over bytes past length too. The last value wraps from 256 to 0.
        for (uint32_t i = 0; i < 256; ++i) h.object->data[i] = static_cast<uint8_t>(i + 1);
        h.object->length = 100;
        ASSERT_EQ(phelper_grow(h.object, c.need), KAVO_OK);
        EXPECT_EQ(h.object->capacity, 256 + c.add);
        EXPECT_EQ(h.object->length, 100u);
        bool kept = true;
        for (uint32_t i = 0; i < 256; ++i) kept = kept && h.object->data[i] == static_cast<uint8_t>(i + 1);
        EXPECT_TRUE(kept);
        EXPECT_TRUE(all_zero(h.object->data, 256, h.object->capacity));
    }
}

// phelper_grow always adds to the capacity; checking the free room is the job of phelper_reserve.
// At the second call 384 - 250 = 134 bytes are free, yet asking for 32 still adds 128.
TEST(JobBuffer, GrowthIgnoresTheFreeRoom)
{
    Helper h(0x1001);
    h.object->length = 250;
    ASSERT_EQ(phelper_grow(h.object, 32), KAVO_OK);
    EXPECT_EQ(h.object->capacity, 384u);
    ASSERT_EQ(phelper_grow(h.object, 32), KAVO_OK);
    EXPECT_EQ(h.object->capacity, 512u);
}

// The first two values round up to 0x100000000. 0xFFFFFF00 is already a multiple of 128, but
// adding the existing 256 bytes reaches the same number.
TEST(JobBuffer, GrowthPastThirtyTwoBitsChangesNothing)
{
    // Each would round or add beyond 0xFFFFFFFF bytes.
    for (uint32_t need : {0xFFFFFFFFu, 0xFFFFFF81u, 0xFFFFFF00u}) {
        SCOPED_TRACE(need);
        Helper h(0x1001);
        h.object->length = 10;
        // Kept to show that a refused growth leaves the old block in place, so pointers into it
        // stay valid.
        uint8_t* data = h.object->data;
        EXPECT_EQ(phelper_grow(h.object, need), KAVO_E_NO_MEMORY);
        EXPECT_EQ(h.object->data, data);
        EXPECT_EQ(h.object->capacity, 256u);
        EXPECT_EQ(h.object->length, 10u);
        EXPECT_EQ(phelper_reserve(h.object, need), KAVO_E_NO_MEMORY);
        EXPECT_EQ(h.object->capacity, 256u);
    }
}

TEST(JobBuffer, ReserveGrowsOnlyWhenShort)
{
    Helper h(0x1001);
    h.object->length = 224;  // exactly 32 free
    EXPECT_EQ(phelper_reserve(h.object, 32), KAVO_OK);
    EXPECT_EQ(h.object->capacity, 256u);
    h.object->length = 225;  // one byte short
    EXPECT_EQ(phelper_reserve(h.object, 32), KAVO_OK);
    EXPECT_EQ(h.object->capacity, 384u);
    EXPECT_EQ(h.object->length, 225u);
    EXPECT_EQ(phelper_reserve(h.object, 0), KAVO_OK);
    EXPECT_EQ(h.object->capacity, 384u);
}

// ---- Caller's buffer ------------------------------------------------------------

TEST(JobBuffer, CallersBufferIsNeverGrownOrFreed)
{
    uint8_t buffer[64];
    std::memset(buffer, 0x5A, sizeof buffer);
    PrinterHelper* o = phelper_create_on_buffer(0x1102, buffer, sizeof buffer);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->data, buffer);
    EXPECT_EQ(o->capacity, 64u);
    EXPECT_EQ(o->length, 0u);
    EXPECT_EQ(o->growable, 0);
    EXPECT_EQ(o->in_page_mode, 0);
    EXPECT_STREQ(o->model_name, "Wendo-6");
    EXPECT_EQ(o->printer_class, 0x11020401u);
    ASSERT_NE(o->model_info, nullptr);

    // For a caller's buffer KAVO_OK from reserve does not promise room: 65 and 100000 also succeed
    // while the capacity stays 64. Code that writes must compare against capacity itself.
    for (uint32_t need : {1u, 64u, 65u, 100000u}) {
        EXPECT_EQ(phelper_reserve(o, need), KAVO_OK);
        EXPECT_EQ(o->data, buffer);
        EXPECT_EQ(o->capacity, 64u);
    }
    EXPECT_EQ(phelper_grow(o, 1), KAVO_E_BUFFER);
    EXPECT_EQ(o->data, buffer);
    EXPECT_EQ(o->capacity, 64u);

    // Destroy releases the helper but not data, which is an array on this test's stack. The 0x5A
    // fill shows that no call wrote to it either.
    EXPECT_EQ(phelper_destroy(o), KAVO_OK);
    for (uint8_t b : buffer) ASSERT_EQ(b, 0x5A);

    PrinterHelper* demo = phelper_create_on_buffer(0x1234, buffer, sizeof buffer);
    ASSERT_NE(demo, nullptr);
    EXPECT_STREQ(demo->model_name, "DEMO");
    EXPECT_EQ(demo->model_info, nullptr);
    phelper_destroy(demo);

    // This creator returns the object instead of a result code, so null is its failure signal.
    EXPECT_EQ(phelper_create_on_buffer(0x1102, nullptr, 64), nullptr);
}

// ---- Command language and length operations -----------------------------------

struct LanguageCase {
    int8_t language;
    uint32_t printer_class;
};

// The starting class is 0x11020401. The upper 28 bits stay and the language is masked to four:
// 0x12 leaves 2, and -1, which is 0xFF as a byte, leaves F.
TEST(PrinterHelper, CommandLanguageReplacesOnlyTheLowFourBits)
{
    const LanguageCase cases[] = {
        {2, 0x11020402},
        {0, 0x11020400},
        {0xF, 0x1102040F},
        {0x12, 0x11020402},  // bits above the language field are not taken
        {-1, 0x1102040F},    // nor the sign of a negative value
    };
    for (const LanguageCase& c : cases) {
        // Without the cast gtest would print the int8_t as a character.
        SCOPED_TRACE(static_cast<int>(c.language));
        Helper h(0x1102);
        EXPECT_EQ(phelper_set_command_language(h.object, c.language), 0);
        EXPECT_EQ(h.object->printer_class, c.printer_class);
    }
}

TEST(JobBuffer, LengthResetAndClear)
{
    Helper h(0x1001);
    // Growing to 384 first makes the clear below cover added bytes as well as the initial 256.
    ASSERT_EQ(phelper_grow(h.object, 1), KAVO_OK);
    std::memset(h.object->data, 0x33, h.object->capacity);
    h.object->length = 10;
    EXPECT_EQ(phelper_job_length(h.object), 10u);
    EXPECT_EQ(phelper_job_reset(h.object), 0u);
    EXPECT_EQ(h.object->length, 0u);
    EXPECT_EQ(h.object->data[0], 0x33);  // a reset keeps the bytes

    h.object->length = 10;
    // Clear zeroes the full capacity, not just the 10 bytes in use, and keeps the grown size.
    EXPECT_EQ(phelper_job_clear(h.object), 0);
    EXPECT_EQ(h.object->length, 0u);
    EXPECT_EQ(h.object->capacity, 384u);
    EXPECT_TRUE(all_zero(h.object->data, 0, 384));
}

}  // namespace
