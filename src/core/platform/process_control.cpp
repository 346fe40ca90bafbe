#include "process_control.h"

#include <QCoreApplication>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A pipe that holds the whole input of a program about to start. It is written and closed for
// writing before the program starts, so the program reads the input and then its end, and
// nobody waits on anybody. Its reading end becomes the program's standard input by its
// /dev/fd path; both ends close on exec, so no other program started meanwhile inherits them.
class InputPipe
{
public:
    static std::unique_ptr<InputPipe> holding(const QByteArray &input, QString *error)
    {
        int ends[2];
        // Non-blocking: an input larger than a pipe holds fails here rather than stopping the
        // event loop.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            *error = u"no pipe for the input: "_s + qt_error_string(errno);
            return nullptr;
        }
        const ssize_t written = ::write(ends[1], input.constData(), size_t(input.size()));
        ::close(ends[1]);
        std::unique_ptr<InputPipe> pipe(new InputPipe(ends[0]));
        if (written != input.size()) {
            *error = u"the input does not fit in a pipe"_s;
            return nullptr;
        }
        return pipe;
    }
    ~InputPipe() { ::close(m_reader); }
    Q_DISABLE_COPY_MOVE(InputPipe)

    [[nodiscard]] QString readerPath() const { return u"/dev/fd/%1"_s.arg(m_reader); }

private:
    explicit InputPipe(int reader)
        : m_reader(reader)
    {
    }

    int m_reader;
};

} // namespace

QString SystemProcessControl::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

bool SystemProcessControl::startDetached(const Start &start, QString *error)
{
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    process.setWorkingDirectory(start.workingDirectory);
    std::unique_ptr<InputPipe> input;
    if (!start.input.isEmpty()) {
        QString pipeError;
        input = InputPipe::holding(start.input, &pipeError);
        if (!input) {
            if (error)
                *error = pipeError;
            return false;
        }
        process.setStandardInputFile(input->readerPath());
    }
    const bool started = process.startDetached();
    if (!started && error)
        *error = process.errorString();
    return started;
}

void SystemProcessControl::exit(int code)
{
    QCoreApplication::exit(code);
}
