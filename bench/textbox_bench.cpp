// A memo or log of many lines going into a text box: loading a text file
// through ZR_Write_TextFile_to_TextBox and saving it back through
// ZR_Write_TextBox_to_TextFile, against reading and writing the same bytes
// plainly with the C library (the floor any loader or saver stands on),
// for files of growing size.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int g_panel = -1;
constexpr int kTextBox = 2;

std::string tempName(const char *what, long lines)
{
    return "/tmp/textbox_bench_" + std::to_string(getpid()) + "_" + what + "_" + std::to_string(lines) + ".txt";
}

// A file of `lines` measurement log lines of about 60 bytes, Korean included.
std::string logFile(long lines)
{
    const std::string path = tempName("log", lines);
    FILE *f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < lines; ++i)
        std::fprintf(f, "%06ld  \xC3\xF8\xC1\xA4\xB0\xAA %.6f mV  ch%ld  ok\n", i, i * 0.001, i % 8);
    std::fclose(f);
    return path;
}

void loadIntoTextBox(benchmark::State &state)
{
    const long lines = state.range(0);
    const std::string path = logFile(lines);
    for (auto _ : state) {
        if (ZR_Write_TextFile_to_TextBox(g_panel, kTextBox, path.c_str()) != 1)
            state.SkipWithError("load failed");
    }
    std::remove(path.c_str());
    state.SetComplexityN(lines);
}

void saveFromTextBox(benchmark::State &state)
{
    const long lines = state.range(0);
    const std::string source = logFile(lines);
    ZR_Write_TextFile_to_TextBox(g_panel, kTextBox, source.c_str());
    const std::string target = tempName("saved", lines);
    for (auto _ : state) {
        if (ZR_Write_TextBox_to_TextFile(g_panel, kTextBox, target.c_str()) != lines)
            state.SkipWithError("save failed");
    }
    std::remove(source.c_str());
    std::remove(target.c_str());
    state.SetComplexityN(lines);
}

// The baseline: the same file read with fgets into a growing string, and
// that string written out again.
void plainReadAndWrite(benchmark::State &state)
{
    const long lines = state.range(0);
    const std::string path = logFile(lines);
    const std::string target = tempName("plain", lines);
    for (auto _ : state) {
        std::string text;
        char piece[512];
        FILE *in = std::fopen(path.c_str(), "rb");
        while (std::fgets(piece, sizeof piece, in))
            text += piece;
        std::fclose(in);
        FILE *out = std::fopen(target.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        benchmark::DoNotOptimize(text.data());
    }
    std::remove(path.c_str());
    std::remove(target.c_str());
}

} // namespace

BENCHMARK(loadIntoTextBox)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(saveFromTextBox)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(plainReadAndWrite)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    if (!InitCVIRTEEx(nullptr, args.data(), nullptr))
        return 1;
    // One panel with one text box, as a memo panel has.
    const std::string resource = tempName("panel", 0) + ".uir";
    FILE *f = std::fopen(resource.c_str(), "wb");
    std::fputs("[Panel 1]\ntitle = Memo\nwidth = 600\nheight = 400\n\n"
               "[Panel 1 / Control 2]\nkind = textbox\nleft = 0\ntop = 0\nwidth = 600\nheight = 400\n",
               f);
    std::fclose(f);
    g_panel = LoadPanel(0, resource.c_str(), 1);
    std::remove(resource.c_str());
    if (g_panel < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
