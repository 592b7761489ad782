// Stands in for morvek.exe serving the preview's frames: started as
//   fake_preview_child --preview <requests handle> <answers handle> <script>
// it writes its process number to <script>.pid, opens a 2x1 clip of 3 frames and serves frame n
// as the bytes n+1 .. n+8. MORVEK_FAKE_PREVIEW says where it goes wrong: "hang-1" and "die-1" at
// frame 1, "slow-1" takes 3 s for frame 1, "garbage-1" sends what is no record for frame 1,
// "ignore-eof" does not end when its requests do, "refuse" gives AviSynth's error as its opening,
// "silent" ends without a word.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HANDLE HandleOf(const char* text) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10)));
}

void Write(HANDLE answers, const std::string& bytes) {
    DWORD written = 0;
    ::WriteFile(answers, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The next request line, without its line break; false when the requests end.
bool ReadLine(HANDLE requests, std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        DWORD read = 0;
        if (!::ReadFile(requests, &c, 1, &read, nullptr) || read == 0) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--preview") {
        return 2;
    }
    HANDLE requests = HandleOf(argv[2]);
    HANDLE answers = HandleOf(argv[3]);
    if (std::FILE* pid = std::fopen((std::string(argv[4]) + ".pid").c_str(), "wb")) {
        std::fprintf(pid, "%lu", static_cast<unsigned long>(::GetCurrentProcessId()));
        std::fclose(pid);
    }
    const char* fault = std::getenv("MORVEK_FAKE_PREVIEW");
    const std::string how = fault != nullptr ? fault : "";
    if (how == "silent") {
        return 7;
    }
    if (how == "refuse") {
        Write(answers,
              "opening 62\nMORVEK-AVISYNTH 2\nerror\nThere is no function named FluxSmooth.");
        return 0;
    }
    Write(answers, "opening 46\nMORVEK-AVISYNTH 2\nclip 3 25 1 2 1 RGB32 0 0 0\n");
    std::string line;
    while (ReadLine(requests, line)) {
        const int n = std::atoi(line.c_str() + line.find(' ') + 1);
        if (n == 1 && how == "hang-1") {
            ::Sleep(INFINITE);
        }
        if (n == 1 && how == "slow-1") {
            ::Sleep(3000);
        }
        if (n == 1 && how == "die-1") {
            ::ExitProcess(3);
        }
        if (n == 1 && how == "garbage-1") {
            Write(answers, "frame 1 2 1 9\n123456789");
            continue;
        }
        std::string record = "frame " + std::to_string(n) + " 2 1 8\n";
        for (int i = 1; i <= 8; ++i) {
            record += static_cast<char>(n + i);
        }
        Write(answers, record);
    }
    if (how == "ignore-eof") {
        ::Sleep(INFINITE);
    }
    return 0;
}
