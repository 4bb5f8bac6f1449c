// Loading and saving a test file of 10 tests x 100,000 samples beside a plain
// memcpy of the file's bytes, loading 10,000 small tests beside reading their
// bytes (from memory and from the disk), and AddSample with 1,000 and 1,000,000 samples
// already logged beside a std::vector push_back.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/Archive.h"
#include "data/CDravikDoc.h"
#include "data/FileDialogs.h"
#include "data/Prompter.h"
#include "data/StandaloneDocumentHost.h"
#include "data/TestFileReader.h"
#include "data/TestRun.h"

namespace {

class QuietPrompter : public Prompter {
public:
    Answer Show(const std::string&, Icon, Buttons) override { return Answer::Ok; }
};
class NoDialogs : public FileDialogs {
public:
    Result Run(const Request&) override { return {}; }
};

// Benchmarks measure the program's own cost: files go to memory-backed
// storage when the machine has it, so no disk speed enters the figures.
std::filesystem::path NewFolderIn(const std::filesystem::path& base) {
    auto folder = base / ("dravik-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

const std::filesystem::path& BenchFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        return NewFolderIn(std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path());
    }();
    return folder;
}

struct Fixture {
    StandaloneDocumentHost host;
    QuietPrompter prompter;
    NoDialogs dialogs;
};

std::unique_ptr<CDravikDoc> NewDoc(Fixture& f) {
    return std::make_unique<CDravikDoc>(f.host, f.prompter, f.dialogs, nullptr);
}

// A document of `tests` tests with `samples` samples each.
std::unique_ptr<CDravikDoc> FilledDoc(Fixture& f, int tests, int samples) {
    auto doc = NewDoc(f);
    for (int t = 0; t < tests; ++t) {
        doc->AddTest("Test " + std::to_string(t), 1, 2.0f, 4, 1.0f, 3.6f, 0);
        for (int s = 1; s <= samples; ++s) doc->Current()->samples.Insert(s, 5.4 - s * 1e-6);
    }
    doc->RecomputeRanges();
    return doc;
}

const std::string& TestFile() {
    static const std::string path = [] {
        Fixture f;
        const std::string p = (BenchFolder() / "ten-by-100k.bt1").string();
        FilledDoc(f, 10, 100000)->OnSaveDocument(p);
        return p;
    }();
    return path;
}

std::size_t FileBytes() { return std::filesystem::file_size(TestFile()); }

void BM_LoadTestFile(benchmark::State& state) {
    Fixture f;
    std::size_t perSample = 0;
    for (auto _ : state) {
        auto doc = NewDoc(f);
        if (doc->OpenDocumentFile(TestFile()) != DocumentBase::OpenOutcome::Opened) {
            state.SkipWithError("load");
            break;  // a skipped run's timer is not to be paused
        }
        benchmark::DoNotOptimize(doc->MaxAh());
        state.PauseTiming();
        std::size_t bytes = 0, count = 0;
        for (const auto& t : doc->Tests()) {
            bytes += t->samples.MemoryBytes();
            count += t->samples.size();
        }
        perSample = bytes / count;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(perSample);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_LoadTestFile)->Unit(benchmark::kMillisecond);

// A file of 10,000 (or 200,000) small tests (three samples each, as a shelf
// of cells checked briefly) loaded beside reading its bytes, in the same run:
// `x_read` is the load's time over the read's, which is to stay below 5.
std::string SmallTestsFile(const std::filesystem::path& folder, int tests) {
    const std::string p = (folder / ("small-tests-" + std::to_string(tests) + ".bt1")).string();
    if (!std::filesystem::exists(p)) {
        Archive ar;
        ar.WriteInt32(TestFileReader::kDocumentSchema);
        ar.WriteInt32(tests);
        for (int t = 0; t < tests; ++t) {
            TestRun run(1700000000 + t * 600);
            run.name = "Cell " + std::to_string(t);
            run.profile.ApplyTypeDefaults();
            run.UpdateDescription();
            for (int s = 1; s <= 3; ++s) run.samples.Insert(s * 60, 1.30 - s * 0.01);
            run.Serialize(ar);
        }
        std::ofstream(p, std::ios::binary) << ar.Bytes();
    }
    return p;
}

double SecondsToReadBytes(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t n = std::filesystem::file_size(path);
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<char[]> bytes(new char[n]);
    in.read(bytes.get(), static_cast<std::streamsize>(n));
    benchmark::DoNotOptimize(bytes.get());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Tells the system to forget the file's pages, so that the next read comes
// from the disk; false where they stay (a folder kept in memory).
bool ForgetPages(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const std::size_t n = std::filesystem::file_size(path);
    void* map = mmap(nullptr, n, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return false;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((n + page - 1) / page);
    const bool gone = mincore(map, n, resident.data()) == 0 &&
                      std::none_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
    munmap(map, n);
    return gone;
}

// Loads `path` as often as the state asks, beside reading its bytes the same
// number of times; `fromDisk` has the system forget the file before each.
void LoadBesideRead(benchmark::State& state, const std::string& path, bool fromDisk) {
    Fixture f;
    const std::size_t tests = static_cast<std::size_t>(state.range(0));
    double loading = 0, reading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fromDisk && !ForgetPages(path)) {
            state.SkipWithError("this folder keeps its files in memory: there is no disk to compare with");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto doc = NewDoc(f);
        const bool opened = doc->OpenDocumentFile(path) == DocumentBase::OpenOutcome::Opened;
        benchmark::DoNotOptimize(doc->MaxAh());
        loading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A skipped run's timer is not to be paused or resumed again.
        if (!opened) {
            state.SkipWithError("load");
            break;
        }
        state.PauseTiming();
        const bool whole = doc->TestCount() == tests;
        doc.reset();
        if (!whole || (fromDisk && !ForgetPages(path))) {
            state.SkipWithError(whole ? "the file stayed in memory" : "tests");
            break;
        }
        reading += SecondsToReadBytes(path);
        state.ResumeTiming();
    }
    state.counters[fromDisk ? "x_disk_read" : "x_read"] = reading > 0 ? loading / reading : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_LoadSmallTests(benchmark::State& state) {
    LoadBesideRead(state, SmallTestsFile(BenchFolder(), static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_LoadSmallTests)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The same from the disk, where a file opened the first time comes from:
// both the load and the read find none of the file in memory. Its folder is
// the system's temporary one, which is to lie on a disk.
const std::filesystem::path& DiskFolder() {
    static const std::filesystem::path folder = NewFolderIn(std::filesystem::temp_directory_path());
    return folder;
}

void BM_LoadSmallTestsFromDisk(benchmark::State& state) {
    const std::string path = SmallTestsFile(DiskFolder(), static_cast<int>(state.range(0)));
    sync();
    LoadBesideRead(state, path, true);
}
BENCHMARK(BM_LoadSmallTestsFromDisk)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SaveTestFile(benchmark::State& state) {
    Fixture f;
    auto doc = FilledDoc(f, 10, 100000);
    const std::string path = (BenchFolder() / "saved.bt1").string();
    for (auto _ : state) {
        if (!doc->OnSaveDocument(path)) state.SkipWithError("save");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_SaveTestFile)->Unit(benchmark::kMillisecond);

void BM_MemcpyFileBytes(benchmark::State& state) {
    const std::size_t n = FileBytes();
    std::vector<char> from(n, 1), to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MemcpyFileBytes)->Unit(benchmark::kMillisecond);

// What the system itself takes to read the file into new memory and to
// write it as a new file: the floor under any load and save.
void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(TestFile(), std::ios::binary);
        std::unique_ptr<char[]> bytes(new char[FileBytes()]);
        in.read(bytes.get(), static_cast<std::streamsize>(FileBytes()));
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_WriteFileBytes(benchmark::State& state) {
    const std::string bytes(FileBytes(), 'x');
    const std::string path = (BenchFolder() / "raw.bin").string();
    for (auto _ : state) {
        std::ofstream out(path + ".new", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        std::filesystem::rename(path + ".new", path);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond);

void BM_AddSample(benchmark::State& state) {
    Fixture f;
    const int already = static_cast<int>(state.range(0));
    auto doc = FilledDoc(f, 1, already);
    int next = already + 1;
    for (auto _ : state) {
        doc->AddSample(next, 5.0 - next * 1e-7);
        // Keep the set near its starting size.
        if (++next > 2 * already) {
            state.PauseTiming();
            doc = FilledDoc(f, 1, already);
            next = already + 1;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddSample)->Arg(1000)->Arg(1000000);

void BM_VectorPushBack(benchmark::State& state) {
    std::vector<Sample> samples;
    int next = 0;
    for (auto _ : state) {
        samples.push_back(Sample{next, 5.0});
        benchmark::DoNotOptimize(samples.data());
        if (++next == 1000000) {
            samples.clear();
            next = 0;
        }
    }
}
BENCHMARK(BM_VectorPushBack);

}  // namespace

// Memory freed by one iteration stays with the process for the next, as it
// does for memcpy's buffers: every figure is taken on warm memory, and none
// includes the system's first touch of new pages. DRAVIK_BENCH_COLD=1 leaves
// the allocator as it is.
int main(int argc, char** argv) {
    if (!std::getenv("DRAVIK_BENCH_COLD")) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    std::error_code ignored;
    std::filesystem::remove_all(DiskFolder(), ignored);
    return 0;
}
