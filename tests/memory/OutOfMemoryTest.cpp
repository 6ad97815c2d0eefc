// The end taken when memory has run out allocates nothing of its own. This program replaces
// the global allocation functions, so it runs apart from the other tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>

#include "console/Console.h"

namespace {

bool allocationsRefused = false;
int refusedAllocations = 0;

void* Allocate(std::size_t size) {
    if (allocationsRefused) {
        ++refusedAllocations;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace numirax {
namespace {

// A host that keeps what it is given in fixed storage, so that any allocation seen comes
// from the console. It answers every pump with one key.
class FixedHost : public Host {
public:
    StartDisplay start;
    std::array<char, 256> report{};
    std::size_t reportLength = 0;
    int presents = 0;

    StartDisplay DisplayAtStart() override { return start; }
    void Present(const Frame&) override { ++presents; }
    void PumpKeys(std::vector<Keystroke>& arrived) override { arrived.push_back({'k', 0}); }
    TimeOfDay LocalTime(std::int64_t) override { return {}; }
    void WriteReport(std::string_view cp437) override {
        for (char byte : cp437)
            if (reportLength < report.size()) report[reportLength++] = byte;
    }
    std::string Report() const { return std::string(report.data(), reportLength); }
};

// The run so far leaves the display in another mode with a tune playing, so the way out
// has a grid to change and a player to stop.
void PlayUntilMemoryRunsOut(FixedHost& host) {
    Console console(host);
    console.SetScreenMode(ScreenMode::Graphics320);
    console.PrintText("Jean", LineEnd::NewLine);
    console.PlayNotes("cdefgab");
    allocationsRefused = true;
    refusedAllocations = 0;
    bool ended = false;
    try {
        console.OutOfMemory();
    } catch (const ProgramEnd&) {
        ended = true;
    } catch (const std::bad_alloc&) {
    }
    allocationsRefused = false;
    EXPECT_TRUE(ended);
    EXPECT_EQ(console.Mode(), ScreenMode::Text);
}

TEST(OutOfMemory, ReportToRedirectedOutputAllocatesNothing) {
    FixedHost host;
    host.start.outputIsConsole = false;
    PlayUntilMemoryRunsOut(host);
    EXPECT_EQ(refusedAllocations, 0);
    EXPECT_EQ(host.Report(), "\r\nM\x82moire insuffisante dans module NUMIRAX  \x85 l'adresse 0000:0001\r\n");
}

TEST(OutOfMemory, ReportOnTheScreenAndTheKeyWaitAllocateNothing) {
    FixedHost host;
    PlayUntilMemoryRunsOut(host);
    EXPECT_EQ(refusedAllocations, 0);
    EXPECT_EQ(host.Report(), "");
    EXPECT_GT(host.presents, 1);
}

}  // namespace
}  // namespace numirax
