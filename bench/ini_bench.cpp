// Settings files of many items: reading and writing through the INI
// objects, against reading and writing the same bytes plainly (the floor
// any reader or writer stands on), for tables of growing size.
#include "platform/Ini.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A settings table of n items over n / 50 sections, of all four kinds.
IniObject filledObject(int n)
{
    IniObject ini = Ini_New(1);
    for (int i = 0; i < n; ++i) {
        const std::string section = "Section" + std::to_string(i % (n / 50 + 1));
        const std::string key = "Item" + std::to_string(i * 7919 % n);
        switch (i % 4) {
        case 0: Ini_PutInt(ini, section.c_str(), key.c_str(), i); break;
        case 1: Ini_PutDouble(ini, section.c_str(), key.c_str(), i / 7.0); break;
        case 2: Ini_PutBoolean(ini, section.c_str(), key.c_str(), i % 3); break;
        default: Ini_PutString(ini, section.c_str(), key.c_str(), ("text \"" + std::to_string(i) + "\"\tend").c_str());
        }
    }
    return ini;
}

std::string benchFile(int n)
{
    return "/tmp/ini_bench_" + std::to_string(getpid()) + "_" + std::to_string(n) + ".ini";
}

void writeSettings(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    IniObject ini = filledObject(n);
    const std::string path = benchFile(n);
    for (auto _ : state) {
        if (Ini_WriteToFile(ini, path.c_str()) != 0)
            state.SkipWithError("write failed");
    }
    Ini_Dispose(ini);
    state.SetComplexityN(n);
}

void readSettings(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    IniObject filled = filledObject(n);
    const std::string path = benchFile(n);
    Ini_WriteToFile(filled, path.c_str());
    Ini_Dispose(filled);
    for (auto _ : state) {
        IniObject ini = Ini_New(1);
        if (Ini_ReadFromFile(ini, path.c_str()) != 0)
            state.SkipWithError("read failed");
        Ini_Dispose(ini);
    }
    std::remove(path.c_str());
    state.SetComplexityN(n);
}

// The baseline: the same file's bytes read, and written with a rename,
// without any parsing or formatting.
void plainReadWrite(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    IniObject filled = filledObject(n);
    const std::string path = benchFile(n);
    Ini_WriteToFile(filled, path.c_str());
    Ini_Dispose(filled);
    std::vector<char> bytes(1 << 24);
    for (auto _ : state) {
        FILE *in = std::fopen(path.c_str(), "rb");
        const size_t size = std::fread(bytes.data(), 1, bytes.size(), in);
        std::fclose(in);
        const std::string temp = path + ".tmp";
        FILE *out = std::fopen(temp.c_str(), "wb");
        std::fwrite(bytes.data(), 1, size, out);
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        std::rename(temp.c_str(), path.c_str());
    }
    std::remove(path.c_str());
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(plainReadWrite)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readSettings)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
BENCHMARK(writeSettings)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
