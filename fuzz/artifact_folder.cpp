// Linked into every libFuzzer target: a run started without
// -artifact_prefix (by hand, from any folder) writes the inputs that fail
// into the build's own artifacts/<target>/ folder, never into the folder
// it was started from.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0 ||
            std::strncmp((*argv)[i], "-exact_artifact_path=", 21) == 0)
            return 0;
    const std::string folder = std::string(FUZZ_ARTIFACT_DIR) + "/";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // libFuzzer reads its flags from the vector after this call; the new one
    // lives as long as the process.
    static std::string flag = "-artifact_prefix=" + folder;
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
