#include "pdf/PdfWorkers.h"

#include <algorithm>

unsigned TPdfWorkers::DefaultCount() { return std::max(1u, std::thread::hardware_concurrency()); }

TPdfWorkers::TPdfWorkers(unsigned count) : FCount(std::max(1u, count)) {}

TPdfWorkers::~TPdfWorkers()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void TPdfWorkers::start()
{
    FThreads.reserve(FCount);
    for (unsigned i = 0; i < FCount; ++i)
        FThreads.emplace_back([this] { serve(); });
}

void TPdfWorkers::serve()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FStopping || !FQueue.empty(); });
        Job job;
        if (!take(nullptr, job))
            return; // stopping, and nothing left
        runLocked(lock, std::move(job));
    }
}

bool TPdfWorkers::take(const TGroup* group, Job& job)
{
    for (auto it = FQueue.begin(); it != FQueue.end(); ++it) {
        if (group && it->Group != group)
            continue;
        job = std::move(*it);
        FQueue.erase(it);
        return true;
    }
    return false;
}

void TPdfWorkers::runLocked(std::unique_lock<std::mutex>& lock, Job job)
{
    lock.unlock();
    std::exception_ptr failure;
    try {
        job.Work();
    } catch (...) {
        failure = std::current_exception();
    }
    job.Work = nullptr; // what the job held goes before the group hears of its end
    lock.lock();
    if (failure && !job.Group->FFailure)
        job.Group->FFailure = failure;
    --job.Group->FPending;
    FChanged.notify_all();
}

TPdfWorkers::TGroup::TGroup(TPdfWorkers* workers) : FWorkers(workers) {}

TPdfWorkers::TGroup::~TGroup()
{
    try {
        Wait();
    } catch (...) {
        // A group left by a failure: its other jobs have ended all the same.
    }
}

void TPdfWorkers::TGroup::Run(std::function<void()> job, bool urgent)
{
    if (!FWorkers) {
        try {
            job();
        } catch (...) {
            if (!FFailure)
                FFailure = std::current_exception();
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FWorkers->FMutex);
        if (FWorkers->FThreads.empty())
            FWorkers->start();
        if (urgent)
            FWorkers->FQueue.push_front(Job{std::move(job), this});
        else
            FWorkers->FQueue.push_back(Job{std::move(job), this});
        ++FPending;
    }
    FWorkers->FChanged.notify_one();
}

void TPdfWorkers::TGroup::Wait()
{
    if (FWorkers) {
        std::unique_lock<std::mutex> lock(FWorkers->FMutex);
        Job job;
        while (FPending > 0) {
            if (FWorkers->take(this, job))
                FWorkers->runLocked(lock, std::move(job));
            else
                FWorkers->FChanged.wait(lock);
        }
    }
    if (FFailure) {
        std::exception_ptr failure = FFailure;
        FFailure = nullptr;
        std::rethrow_exception(failure);
    }
}
