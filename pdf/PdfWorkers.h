#pragma once
// A fixed pool of threads for the writer's independent jobs: deflating the
// pieces of large streams, drawing the pictures of a report. Every job writes
// only what it was given, so what a document holds never depends on how many
// threads ran it, nor in which order.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TPdfWorkers {
public:
    // One thread per hardware thread (at least one); started at the first job.
    static unsigned DefaultCount();
    explicit TPdfWorkers(unsigned count = DefaultCount());
    ~TPdfWorkers();
    TPdfWorkers(const TPdfWorkers&) = delete;
    TPdfWorkers& operator=(const TPdfWorkers&) = delete;
    unsigned Count() const { return FCount; }

    // Jobs that are waited for together. Waiting runs the group's own queued
    // jobs on the waiting thread, so a job may itself wait for a group of its
    // own, and a thread that waits is never held up by work it did not ask for.
    class TGroup {
    public:
        // Without workers every job runs at once, inside Run.
        explicit TGroup(TPdfWorkers* workers);
        // Waits for the jobs still running; their failures are dropped.
        ~TGroup();
        TGroup(const TGroup&) = delete;
        TGroup& operator=(const TGroup&) = delete;
        // An urgent job goes before the queued ones: the pieces of work that a
        // running job waits for.
        void Run(std::function<void()> job, bool urgent = false);
        // Returns when every job has ended; raises the first failure of one.
        void Wait();

    private:
        friend class TPdfWorkers;
        TPdfWorkers* FWorkers;
        std::size_t FPending = 0; // guarded by the pool's mutex
        std::exception_ptr FFailure;
    };

private:
    struct Job {
        std::function<void()> Work;
        TGroup* Group;
    };
    void start();
    void serve();
    // Runs one job (the lock is released meanwhile) and accounts for it.
    void runLocked(std::unique_lock<std::mutex>& lock, Job job);
    // Takes the first queued job of the group (of any group for null).
    bool take(const TGroup* group, Job& job);

    unsigned FCount;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<Job> FQueue;
    std::vector<std::thread> FThreads;
    bool FStopping = false;
};
