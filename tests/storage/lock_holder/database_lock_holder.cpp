// Holds the write lock of a SQLite file the way another program would: it opens the file, begins an
// exclusive transaction, prints "locked" and keeps the lock until its standard input ends (or the time
// given as the second argument, in seconds, has passed), then rolls back.
#include <SQLiteCpp/Database.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: database_lock_holder FILE [SECONDS]\n";
        return 2;
    }
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    try {
        SQLite::Database db(argv[1], SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("BEGIN EXCLUSIVE");
        std::cout << "locked" << std::endl;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        char buffer[64];
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&input, 1, 100) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
        db.exec("ROLLBACK");
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
