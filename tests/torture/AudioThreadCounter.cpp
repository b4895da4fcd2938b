/*
 * Replaces the C library's allocation and pthread lock functions with versions that pass calls on
 * to the real ones and note them when the calling thread has counting on. Noting raises an atomic
 * total and puts the object and return address into a fixed static array; it neither allocates nor
 * locks, as that would re-enter the replacements. Totals and arrays are shared by all threads,
 * while the switch belongs to each thread. The order is reset, begin and end around the observed
 * work, then the reading functions.
 */
#include "AudioThreadCounter.h"

#include <atomic>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define QUORL_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUORL_SANITIZED 1
#endif

namespace counter
{
namespace
{
constexpr size_t maxEvents = 1 << 16;

thread_local bool counting = false;
std::atomic<int64_t> allocationCount { 0 };
std::atomic<int64_t> freeCount { 0 };
std::atomic<int64_t> lockCount { 0 };

struct Record
{
    Event events[maxEvents];
    std::atomic<size_t> size { 0 };

    void add (const void* object, const void* caller) noexcept
    {
        // fetch_add hands each call a slot of its own, so two threads do not write the same
        // element. size keeps rising once the array is full: the 65537th call gets 65536, fails
        // the test below and is dropped.
        const auto at = size.fetch_add (1);

        if (at < maxEvents)
            events[at] = { object, caller };
    }

    size_t count() const noexcept
    {
        // Clamped because size may have passed the array's end: after 70000 calls, 65536 events
        // can be read. A slot is claimed before it is filled, so read events once the counting
        // threads have ended.
        const auto n = size.load();
        return n < maxEvents ? n : maxEvents;
    }
};

Record allocationRecord;
Record lockRecord;
} // namespace

void noteAllocation (const void* block, const void* caller) noexcept
{
    if (counting)
    {
        ++allocationCount;
        allocationRecord.add (block, caller);
    }
}

void noteFree (const void* block, const void* caller) noexcept
{
    // free (nullptr) does nothing by definition and is left out. Frees go into the same record as
    // allocations, which keeps the two in one sequence, but an event alone does not tell which of
    // them it was.
    if (counting && block != nullptr)
    {
        ++freeCount;
        allocationRecord.add (block, caller);
    }
}

void noteLock (const void* lock, const void* caller) noexcept
{
    if (counting)
    {
        ++lockCount;
        lockRecord.add (lock, caller);
    }
}

#if QUORL_SANITIZED
bool available() noexcept
{
    return false;
}
#else
bool available() noexcept
{
    return true;
}
#endif

void begin() noexcept
{
    // A plain flag, not a depth: one end() undoes any number of begin() calls.
    counting = true;
}

void end() noexcept
{
    counting = false;
}

void reset() noexcept
{
    allocationCount = 0;
    freeCount = 0;
    lockCount = 0;
    allocationRecord.size = 0;
    lockRecord.size = 0;
}

int64_t allocations() noexcept
{
    return allocationCount.load();
}

int64_t frees() noexcept
{
    return freeCount.load();
}

int64_t locks() noexcept
{
    return lockCount.load();
}

size_t numAllocationEvents() noexcept
{
    return allocationRecord.count();
}

const Event& allocationEvent (size_t index) noexcept
{
    return allocationRecord.events[index];
}

size_t numLockEvents() noexcept
{
    return lockRecord.count();
}

const Event& lockEvent (size_t index) noexcept
{
    return lockRecord.events[index];
}

} // namespace counter

#if ! QUORL_SANITIZED

 #include <cerrno>
 #include <dlfcn.h>
 #include <pthread.h>

// The C library's own entry points, which the definitions below hand every call on to.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
    void __libc_free (void*);
}

 // A macro and not a function, since it must expand inside the replacement itself to give the
 // address that its caller returns to.
 #define QUORL_CALLER __builtin_return_address (0)

extern "C"
{
    void* malloc (size_t size)
    {
        auto* block = __libc_malloc (size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void* calloc (size_t count, size_t size)
    {
        auto* block = __libc_calloc (count, size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void* realloc (void* previous, size_t size)
    {
        // One allocation is counted whether the block grows, shrinks or cannot be had, and the
        // release of the previous block is not counted as a free.
        auto* block = __libc_realloc (previous, size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void* memalign (size_t alignment, size_t size)
    {
        auto* block = __libc_memalign (alignment, size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        auto* block = __libc_memalign (alignment, size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // Rejected before any memory is asked for, so nothing is counted. A power of two shares no
        // bit with the number below it: 32 & 31 is 0, while 24 & 23 is 16 and gives EINVAL.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        auto* block = __libc_memalign (alignment, size);
        counter::noteAllocation (block, QUORL_CALLER);

        if (block == nullptr)
            return ENOMEM;

        *result = block;
        return 0;
    }

    void* valloc (size_t size)
    {
        auto* block = __libc_valloc (size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void* pvalloc (size_t size)
    {
        auto* block = __libc_pvalloc (size);
        counter::noteAllocation (block, QUORL_CALLER);
        return block;
    }

    void free (void* block)
    {
        counter::noteFree (block, QUORL_CALLER);
        __libc_free (block);
    }
}

namespace
{
// The C library's lock functions, looked up on first use. No function-local statics: their guard
// would itself take a lock. dlsym takes the loader's own lock, never these functions.
template <typename Function>
Function next (std::atomic<Function>& cache, const char* name) noexcept
{
    auto function = cache.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        // RTLD_NEXT searches after this program's own definitions; a default lookup would find the
        // replacement and recurse without end. Threads that meet an empty cache together each look
        // the name up and store the same pointer.
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }

    return function;
}

std::atomic<int (*) (pthread_mutex_t*)> realMutexLock { nullptr };
std::atomic<int (*) (pthread_mutex_t*)> realMutexTryLock { nullptr };
std::atomic<int (*) (pthread_mutex_t*, const struct timespec*)> realMutexTimedLock { nullptr };
std::atomic<int (*) (pthread_rwlock_t*)> realReadLock { nullptr };
std::atomic<int (*) (pthread_rwlock_t*)> realWriteLock { nullptr };
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // Noted before the real call, so a lock counts when it is asked for, even if the thread
        // then has to wait for it.
        counter::noteLock (mutex, QUORL_CALLER);
        return next (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        // An attempt that finds the mutex taken counts as well.
        counter::noteLock (mutex, QUORL_CALLER);
        return next (realMutexTryLock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* until)
    {
        counter::noteLock (mutex, QUORL_CALLER);
        return next (realMutexTimedLock, "pthread_mutex_timedlock") (mutex, until);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        counter::noteLock (lock, QUORL_CALLER);
        return next (realReadLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        counter::noteLock (lock, QUORL_CALLER);
        return next (realWriteLock, "pthread_rwlock_wrlock") (lock);
    }
}

#endif
