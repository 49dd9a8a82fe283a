/* turns ROUNDS FILE DIR PROGRAM [DIR PROGRAM ...]: runs each PROGRAM on FILE
 * in its own DIR, its streams sent to /dev/null, one after the other, ROUNDS
 * times over, and prints each one's median wall time in microseconds, one a
 * line. Taking turns, forwards and backwards, every program meets the same
 * load on a shared machine and the same warm caches; timed from fork to
 * wait, none pays for a shell's start-up. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxPrograms = 4, kMaxRounds = 1001 };

static long long times[kMaxPrograms][kMaxRounds];

static long long Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static long long RunOnce(const char* dir, const char* program, const char* file) {
    const long long start = Now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(dir) != 0) {
            _exit(127);
        }
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program, program, file, (char*)NULL);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const long long end = Now();
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        fprintf(stderr, "turns: %s did not run in %s\n", program, dir);
        exit(1);
    }
    return end - start;
}

static int Compare(const void* a, const void* b) {
    const long long x = *(const long long*)a;
    const long long y = *(const long long*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 0;
    const int programs = (argc - 3) / 2;
    if (rounds < 1 || rounds > kMaxRounds || programs < 1 || programs > kMaxPrograms || (argc - 3) % 2 != 0) {
        fprintf(stderr, "usage: turns ROUNDS FILE DIR PROGRAM [DIR PROGRAM ...]\n");
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        /* Forwards, then backwards: none always runs right after another. */
        for (int i = 0; i < programs; ++i) {
            const int p = round % 2 == 0 ? i : programs - 1 - i;
            times[p][round] = RunOnce(argv[3 + 2 * p], argv[4 + 2 * p], argv[2]);
        }
    }
    for (int p = 0; p < programs; ++p) {
        qsort(times[p], (size_t)rounds, sizeof times[p][0], Compare);
        printf("%lld\n", times[p][rounds / 2] / 1000);
    }
    return 0;
}
