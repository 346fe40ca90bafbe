#include "test_program.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace TestProgram {
namespace {

// Filled while the program's static objects are made, before main; read only after.
std::map<std::string, Entry> &entries()
{
    static std::map<std::string, Entry> registered;
    return registered;
}

int listTests(const char *program)
{
    std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", program);
    for (const auto &[name, entry] : entries())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

} // namespace

bool add(const char *sourcePath, Entry entry)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(sourcePath)).baseName().toStdString();
    const bool added = entries().emplace(name, entry).second;
    if (!added)
        std::fprintf(stderr, "test program: two tests named %s\n", name.c_str());
    return added;
}

int run(int argc, char **argv)
{
    if (argc < 2)
        return listTests(argv[0]);
    const auto test = entries().find(argv[1]);
    if (test == entries().end())
        return listTests(argv[0]);
    // The test runs as if it were a program of its own name, so that what it keeps under its
    // application's name (settings, standard paths) is not shared with the area's other tests,
    // which may run beside it.
    std::string path = QFileInfo(QString::fromLocal8Bit(argv[0]))
                           .dir()
                           .filePath(QString::fromStdString(test->first))
                           .toStdString();
    std::vector<char *> arguments{path.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return test->second(argc - 1, arguments.data());
}

} // namespace TestProgram
