// The user list's operations at lobby sizes up to 100,000 users, and, for
// comparison, the plain bubble sort that the list's stable sort replaces.
#include "CUserList.h"
#include "LobbyIds.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <random>
#include <string>
#include <vector>

namespace {

// The fixed seed makes the output depend only on n, and user k draws the same values whatever n
// is. Users(1000) is therefore identical to the first 1000 records of Users(100000).
std::vector<UserRecord> Users(int n) {
    std::mt19937 rng(7);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::vector<UserRecord> users(static_cast<std::size_t>(n));
    for (auto& u : users) {
        // IDs lie in 0..1999999999 and may repeat. Nicknames are 3 to 14 characters taken from the
        // 63 letters; sizeof minus one leaves out the terminating null.
        u.TalkId = static_cast<std::int32_t>(rng() % 2000000000);
        std::string nick;
        const int len = 3 + static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i) nick += letters[rng() % (sizeof(letters) - 1)];
        SetRecordText(u.Nickname, nick);
        SetRecordText(u.Address, "10.0.0." + std::to_string(rng() % 250));
        // About one user in ten is in a room, and only those get a RoomName.
        u.InRoom = rng() % 10 == 0;
        if (u.InRoom) SetRecordText(u.RoomName, "Room " + std::to_string(rng() % 5000));
    }
    return users;
}

void Fill(CUserList& list, const std::vector<UserRecord>& users) {
    for (const UserRecord& u : users) list.Insert(&u);
}

void BM_InsertAll(benchmark::State& state) {
    const auto users = Users(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh list each iteration, so every pass times n inserts into an empty list.
        CUserList list;
        Fill(list, users);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// New arrivals into a list that is in ID order (the usual state).
void BM_InsertIntoIdOrder(benchmark::State& state) {
    const auto users = Users(100000);
    // These arrivals carry the same IDs and nicknames as the first 1000 users already in the list.
    const auto arrivals = Users(1000);
    CUserList list;
    Fill(list, users);
    // Sorted by ID before timing starts, so the timed inserts go into an ID-ordered list.
    list.Sort(kSortById);
    for (auto _ : state) {
        for (const UserRecord& u : arrivals) list.Insert(&u);
        // Removal is left out of the timing; it takes the arrivals out again so the next iteration
        // starts from the same list.
        state.PauseTiming();
        for (const UserRecord& u : arrivals) list.RemoveById(u.TalkId);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InsertIntoIdOrder)->Unit(benchmark::kMicrosecond);

void BM_Sort(benchmark::State& state) {
    const auto users = Users(static_cast<int>(state.range(0)));
    CUserList list;
    Fill(list, users);
    int order = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // The untimed sort puts the list into a different order first, so the timed sort never
        // starts from input already in the requested order. kSortById and kSortByLocation start
        // from name order, and kSortByName starts from ID order.
        list.Sort(order == kSortByName ? kSortById : kSortByName);  // start from another order
        state.ResumeTiming();
        list.Sort(order);
    }
}
BENCHMARK(BM_Sort)
    ->Args({100000, kSortByName})
    ->Args({100000, kSortById})
    ->Args({100000, kSortByLocation})
    ->Unit(benchmark::kMillisecond);

void BM_RemoveById(benchmark::State& state) {
    const auto users = Users(100000);
    CUserList list;
    Fill(list, users);
    std::size_t i = 0;
    for (auto _ : state) {
        // Users are removed in vector order, wrapping round. Each one is re-inserted untimed, so
        // every timed removal works on a list of full size.
        const UserRecord& u = users[i++ % users.size()];
        list.RemoveById(u.TalkId);
        state.PauseTiming();
        list.Insert(&u);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveById)->Unit(benchmark::kMicrosecond);

void BM_DrawPage(benchmark::State& state) {
    const auto users = Users(100000);
    CUserList list;
    Fill(list, users);
    // The page drawn starts at index 60000, deep in the list, into a 172 by 236 image.
    list.SetTopIndex(60000);
    QImage image(172, 236, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        list.Draw(p);
    }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMicrosecond);

// The plain algorithm the stable sort stands for: adjacent swaps, n^2.
void BM_ReferenceBubbleSortByName(benchmark::State& state) {
    const auto users = Users(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh copy each iteration, so every pass sorts the same unsorted input.
        std::vector<UserRecord> v = users;
        // Each outer pass moves the largest remaining nickname, compared without regard to case,
        // up to index end. That makes n(n-1)/2 comparisons: 1,999,000 for 2000 users and
        // 49,995,000 for 10,000.
        for (std::size_t end = v.size() - 1; end >= 1; --end)
            for (std::size_t j = 0; j < end; ++j)
                if (strcasecmp(v[j].Nickname, v[j + 1].Nickname) > 0) std::swap(v[j], v[j + 1]);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_ReferenceBubbleSortByName)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmarks run without a display. The QGuiApplication exists
    // before any benchmark paints into a QImage.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
