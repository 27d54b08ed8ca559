// The probe and launch logic, played through its timer set in time order on
// a fake clock, against a fake network, a fake client and the agent's own
// window as a recorder of the icon messages.
#include "AgentIds.h"
#include "CConnectionDetector.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace {

enum class Net { Refuses, Accepts, Unreachable, Silent };

struct FakeProbe : IProbeSocket {
    explicit FakeProbe(const Net& net, int& connects) : m_net(net), m_connects(connects) {}
    void Connect(const QString&, quint16) override {
        if (m_issued) return;
        m_issued = true;
        ++m_connects;
        m_arrived = m_net != Net::Silent;
        m_online = m_net == Net::Refuses || m_net == Net::Accepts;
    }
    bool ResultArrived() const override { return m_arrived; }
    bool Online() const override { return m_online; }
    const Net& m_net;
    int& m_connects;
    bool m_issued = false, m_arrived = false, m_online = false;
};

struct FakeAgentEnv : IAgentEnvironment {
    qint64 NowMs() override { return now; }
    std::unique_ptr<IProbeSocket> CreateProbe() override { return std::make_unique<FakeProbe>(net, connects); }
    bool WindowExists(const QString& title) override {
        if (title == QLatin1String(kAgentTitle)) return true;
        return title == QLatin1String(kClientTitle) && clientRuns;
    }
    void PostToAgentWindow(int msg) override { iconShown = msg == WM_AGENT_SHOW_ICON; }
    void StartClient(const QStringList& arguments) override {
        starts.push_back(arguments);
        clientRuns = clientComesUp;
    }
    qint64 now = 100000;  // the system has been up for a while
    Net net = Net::Refuses;
    int connects = 0;
    bool clientRuns = false;
    bool clientComesUp = true;
    bool iconShown = true;
    std::vector<QStringList> starts;
};

// Plays the detector's running timers in time order up to a moment.
class Player {
public:
    Player(CConnectionDetector& detector, FakeAgentEnv& env) : m_detector(detector), m_env(env) {}

    void RunUntil(qint64 end) {
        for (;;) {
            int next = 0;
            qint64 due = std::numeric_limits<qint64>::max();
            for (int id : {IDT_PROBE_CYCLE, IDT_PROBE_EVALUATION, IDT_DISABLED_REFRESH}) {
                const int interval = m_detector.Timers().Interval(id);
                if (interval < 0) continue;
                const qint64 started = m_detector.TimerStartedAt(id);
                auto& seen = m_seen[id];
                if (seen.first != started) seen = {started, 0};
                const qint64 at = started + qint64(interval) * (seen.second + 1);
                if (at < due) {
                    due = at;
                    next = id;
                }
            }
            if (!next || due > end) break;
            m_env.now = due;
            ++m_seen[next].second;
            m_detector.Timers().Fire(next);
        }
        m_env.now = end;
    }
    void RunFor(qint64 ms) { RunUntil(m_env.now + ms); }

private:
    CConnectionDetector& m_detector;
    FakeAgentEnv& m_env;
    std::map<int, std::pair<qint64, int>> m_seen;  // timer -> (started at, fired since)
};

struct DetectorTest : ::testing::Test {
    FakeAgentEnv env;
    CConnectionDetector detector{env};
    Player player{detector, env};
    void Start() { detector.Start(QStringLiteral("127.0.0.1"), kProbePort); }
    const QStringList kMin{QString::fromLatin1(kClientMinSwitch)};
};

// What the network says, phase after phase (the client, if it came up, has
// ended between phases), and how many client starts the agent makes by
// then. One online period, one start.
struct LaunchCase {
    const char* name;
    std::vector<std::pair<Net, qint64>> phases;
    bool clientComesUp;
    size_t starts;
};

class LaunchTable : public DetectorTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTable, StartsTheClientOncePerOnlinePeriod) {
    const LaunchCase& c = GetParam();
    env.clientComesUp = c.clientComesUp;
    Start();
    for (const auto& [net, ms] : c.phases) {
        env.clientRuns = false;
        env.net = net;
        player.RunFor(ms);
    }
    EXPECT_EQ(env.starts.size(), c.starts) << c.name;
    for (const QStringList& args : env.starts) EXPECT_EQ(args, kMin) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Agent, LaunchTable,
    ::testing::Values(
        // A refused connection: the server's machine answered.
        LaunchCase{"refused is online", {{Net::Refuses, 60000}}, true, 1},
        LaunchCase{"accepted is online", {{Net::Accepts, 60000}}, true, 1},
        LaunchCase{"unreachable never starts", {{Net::Unreachable, 60000}}, true, 0},
        LaunchCase{"silent never starts", {{Net::Silent, 90000}}, true, 0},
        // The client was closed but the line stayed up: not started again.
        LaunchCase{"same period, no second start", {{Net::Refuses, 10000}, {Net::Refuses, 60000}}, false, 1},
        // An offline answer ends the period; the next online one starts again.
        LaunchCase{"offline answer ends the period",
                   {{Net::Refuses, 10000}, {Net::Unreachable, 10000}, {Net::Refuses, 10000}}, false, 2},
        // 20 s without an answer end it as well; less does not.
        LaunchCase{"silence ends the period",
                   {{Net::Refuses, 10000}, {Net::Silent, 30000}, {Net::Refuses, 30000}}, false, 2},
        LaunchCase{"a short silence does not",
                   {{Net::Refuses, 10000}, {Net::Silent, 10000}, {Net::Refuses, 10000}}, false, 1},
        LaunchCase{"offline first, then online", {{Net::Unreachable, 12000}, {Net::Refuses, 12000}}, true, 1}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DetectorTest, TimersRunAtTheirPeriods) {
    Start();
    EXPECT_EQ(detector.Timers().Interval(IDT_PROBE_CYCLE), kFirstProbeDelayMs);
    player.RunFor(kFirstProbeDelayMs);
    EXPECT_EQ(detector.Timers().Interval(IDT_PROBE_CYCLE), kProbeCycleMs);
    EXPECT_EQ(detector.Timers().Interval(IDT_PROBE_EVALUATION), kProbeEvaluationMs);
    EXPECT_EQ(env.connects, 1);
    // One probe every 5 s while the answers come.
    player.RunFor(5 * kProbeCycleMs);
    EXPECT_EQ(env.connects, 6);
    // The first start is 2 s after the first probe: the first evaluation.
    ASSERT_EQ(env.starts.size(), 1u);
}

TEST_F(DetectorTest, FirstStartWaitsForTheFirstEvaluation) {
    Start();
    player.RunFor(kFirstProbeDelayMs + kProbeEvaluationMs - 1);
    EXPECT_TRUE(env.starts.empty());
    player.RunFor(1);
    EXPECT_EQ(env.starts.size(), 1u);
    EXPECT_TRUE(detector.Launched());
}

TEST_F(DetectorTest, ProbesSoonAfterTheSystemStarted) {
    env.now = 3000;  // no probe is "overdue" yet: the first run connects
    Start();
    player.RunFor(kFirstProbeDelayMs + kProbeEvaluationMs);
    EXPECT_EQ(env.connects, 1);
    EXPECT_EQ(env.starts.size(), 1u);
}

TEST_F(DetectorTest, SilentProbeIsReplacedAfterTwentySeconds) {
    env.net = Net::Silent;
    Start();
    player.RunFor(kFirstProbeDelayMs);
    EXPECT_EQ(env.connects, 1);
    player.RunFor(kProbeTimeoutMs);  // cycles at 5, 10, 15 s: not yet
    EXPECT_EQ(env.connects, 1);
    player.RunFor(kProbeCycleMs);  // the 20 s cycle replaces it
    EXPECT_EQ(env.connects, 2);
}

TEST_F(DetectorTest, IconHiddenWhileTheClientRuns) {
    Start();
    player.RunFor(kFirstProbeDelayMs + kProbeEvaluationMs);
    ASSERT_TRUE(env.clientRuns);
    EXPECT_FALSE(env.iconShown);
    player.RunFor(3 * kProbeCycleMs);
    EXPECT_FALSE(env.iconShown);
    env.clientRuns = false;
    player.RunFor(kProbeEvaluationMs);
    EXPECT_TRUE(env.iconShown);
    EXPECT_EQ(env.starts.size(), 1u);
}

TEST_F(DetectorTest, ClientAlreadyRunningIsNotStartedAgain) {
    env.clientRuns = true;
    Start();
    player.RunFor(kProbeCycleMs);
    EXPECT_TRUE(env.starts.empty());
    EXPECT_TRUE(detector.Launched());
    EXPECT_FALSE(env.iconShown);
}

TEST_F(DetectorTest, LaunchOnRequestStartsPlainlyOnce) {
    env.net = Net::Unreachable;
    Start();
    player.RunFor(kProbeCycleMs);
    detector.LaunchOnRequest();
    ASSERT_EQ(env.starts.size(), 1u);
    EXPECT_TRUE(env.starts[0].isEmpty());
    EXPECT_TRUE(detector.AutoLaunch());
    EXPECT_FALSE(env.iconShown);
    detector.LaunchOnRequest();  // it runs now
    EXPECT_EQ(env.starts.size(), 1u);
}

TEST_F(DetectorTest, DisabledOnlyRefreshesTheIcon) {
    env.net = Net::Unreachable;
    Start();
    player.RunFor(kProbeCycleMs);
    detector.ToggleEnabled();
    EXPECT_FALSE(detector.IsEnabled());
    EXPECT_FALSE(detector.Timers().IsActive(IDT_PROBE_CYCLE));
    EXPECT_FALSE(detector.Timers().IsActive(IDT_PROBE_EVALUATION));
    EXPECT_EQ(detector.Timers().Interval(IDT_DISABLED_REFRESH), kDisabledRefreshMs);
    const int connects = env.connects;
    env.net = Net::Refuses;
    player.RunFor(60000);
    EXPECT_EQ(env.connects, connects);
    EXPECT_TRUE(env.starts.empty());
    // The refresh still follows the client.
    env.clientRuns = true;
    player.RunFor(kDisabledRefreshMs);
    EXPECT_FALSE(env.iconShown);
    env.clientRuns = false;
    player.RunFor(kDisabledRefreshMs);
    EXPECT_TRUE(env.iconShown);
}

TEST_F(DetectorTest, EnabledAgainProbesEveryFiveSeconds) {
    Start();
    player.RunFor(kProbeCycleMs);
    env.clientRuns = false;
    detector.ToggleEnabled();
    detector.ToggleEnabled();
    EXPECT_TRUE(detector.IsEnabled());
    EXPECT_FALSE(detector.Timers().IsActive(IDT_DISABLED_REFRESH));
    const int connects = env.connects;
    player.RunFor(kFirstProbeDelayMs);
    EXPECT_EQ(detector.Timers().Interval(IDT_PROBE_CYCLE), kProbeCycleMs);
    player.RunFor(20000);
    EXPECT_LE(env.connects - connects, 6);
}

}  // namespace
