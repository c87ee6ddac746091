// The folder tree on a folder of 10^3, 10^4 and 2 * 10^4 subfolders (names of mixed case, each
// tenth with a subfolder of its own):
// - ListSubfolders: GetSubDirs, which lists the folder, looks into each subfolder for one of its
//   own and orders the names by their lower-cased form, beside the standard library doing the
//   same (std::filesystem listing, a look into each subfolder, std::stable_sort on lower-cased
//   copies).
// - SelectFolder: SelectPath of that folder in a shown tree, which builds the tree anew and
//   expands it along the path down to the folder (its listing and its thousands of nodes).
// The times should grow about in proportion to the count (a quadratic sort took 7 s at 10^4).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/KYT_FolderTree.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

namespace fs = std::filesystem;

// A folder of N subfolders, made once per count and removed at exit.
class TBigFolder {
 public:
  static const std::string& Of(int N) {
    static std::map<int, std::unique_ptr<TBigFolder>> made;
    auto& f = made[N];
    if (!f) f = std::make_unique<TBigFolder>(N);
    return f->FPath;
  }
  explicit TBigFolder(int N) {
    std::string t = (fs::temp_directory_path() / "kyt_foldertree_XXXXXX").string();
    if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = t;
    std::mt19937 rng(7);
    for (int k = 0; k < N; ++k) {
      std::string name = "folder" + std::to_string((k * 7919) % N);
      for (char& c : name)
        if (rng() % 2 != 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      fs::create_directory(FPath + "/" + name);
      if (k % 10 == 0) fs::create_directory(FPath + "/" + name + "/inner");
    }
  }
  ~TBigFolder() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  TBigFolder(const TBigFolder&) = delete;
  TBigFolder& operator=(const TBigFolder&) = delete;

 private:
  std::string FPath;
};

void Counts(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
}

void BM_ListOurs(benchmark::State& state) {
  const kyt::String path = kyt::Utf8ToString(TBigFolder::Of(static_cast<int>(state.range(0))));
  kyt::TFolderTree tree(nullptr);
  for (auto _ : state) {
    kyt::TStringList list;
    tree.GetSubDirs(path, list);
    benchmark::DoNotOptimize(list.Count());
  }
}

void BM_ListPeer(benchmark::State& state) {
  const std::string path = TBigFolder::Of(static_cast<int>(state.range(0)));
  struct TEntry {
    std::string Key, Name;
    bool HasSub;
  };
  for (auto _ : state) {
    std::vector<TEntry> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(path)) {
      if (!e.is_directory()) continue;
      std::string name = e.path().filename().string();
      if (name[0] == '.') continue;
      bool sub = false;
      for (const fs::directory_entry& g : fs::directory_iterator(e.path())) {
        if (g.is_directory() && g.path().filename().string()[0] != '.') {
          sub = true;
          break;
        }
      }
      std::string key = name;
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      entries.push_back({std::move(key), std::move(name), sub});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
    benchmark::DoNotOptimize(entries.data());
  }
}

void BM_SelectOurs(benchmark::State& state) {
  const kyt::String path = kyt::Utf8ToString(TBigFolder::Of(static_cast<int>(state.range(0))));
  kyt::TForm form;
  form.SetBounds(0, 0, 300, 400);
  auto* tree = new kyt::TFolderTree(&form);
  tree->SetParent(&form);
  tree->SetBounds(0, 0, 280, 380);
  form.Show();
  kyt::Application().ProcessMessages();
  for (auto _ : state) benchmark::DoNotOptimize(tree->SelectPath(path));
}

BENCHMARK(BM_ListOurs)->Name("ListSubfolders/ours")->Apply(Counts);
BENCHMARK(BM_ListPeer)->Name("ListSubfolders/peer:std")->Apply(Counts);
BENCHMARK(BM_SelectOurs)->Name("SelectFolder/ours")->Apply(Counts);

}  // namespace
