// The keys of every record type that the name service, IDENT, database,
// socket and informational tools write with --json, pinned so that a renamed
// or lost key fails here: scripts read them.
#include "fixtures/ChildProcess.h"
#include "fixtures/DatabaseLab.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "identd/IdentTestSupport.h"
#include "wsinfo/LabDatabases.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Selects how output() runs a command. The number of the enumerator is also part of the key under
// which the test keeps each output, so two places with the same arguments stay apart.
enum class Place { Here, ResolverLab, DatabaseLab, IdentServer };

// The arguments include the tool's name and --json. For IdentServer they are left empty, since
// identdOutput() builds its own command line with the port it found.
struct Command {
    Place place;
    QStringList args;
};

// `lanterna identd --json` on a free port, asked once well and once badly, then stopped.
QString identdOutput(const QString& home)
{
    // Binding to port 0 makes the kernel pick a free port, which getsockname() then reads back.
    // The socket is closed before the server starts so that the server can bind the same number.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port in the address structure is in network byte order; the command line needs it in
    // host order.
    const quint16 port = ntohs(address.sin_port);

    QProcess process;
    endWithThisProgram(process);
    startLanterna(process, {"identd", "--json", "--port", QString::number(port)}, home);
    // The server needs time before it listens, so a refused connection is tried again after 50 ms,
    // up to 100 times. The attempt that gets through is itself the well-formed request, so it also
    // produces the log record with well_formed true.
    for (int attempt = 0; attempt < 100 && ident_test::exchange(port, {"6191, 23\r\n"}, 0, 5000).refused;
         ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has no pair of ports, which gives the second kind of log record, the one without server_port
    // and client_port.
    ident_test::exchange(port, {"bad\r\n"}, 0, 5000);
    QByteArray out;
    // Waits for the record of the bad request before the server is stopped; a signal sent sooner
    // could cut that record off. The next read takes the rest of its line.
    readOutputUntil(process, out, "INVALID-PORT");
    readOutputUntil(process, out, "\n", 2000);
    ::kill(pid_t(process.processId()), SIGINT);
    // The summary comes after the signal, so the process must have ended before the remaining
    // output is read. That remainder is joined to what the two reads above already took out of the
    // pipe.
    process.waitForFinished(10000);
    return QString::fromUtf8(out + process.readAllStandardOutput());
}

// Returns standard output alone; the exit status is not looked at, because some commands here are
// meant to fail, such as the refused zone transfer.
QString output(const Command& command)
{
    // A new home for each run, so nothing one command saves there reaches the next. It is removed
    // when the function returns, by which time the program has ended.
    QTemporaryDir home;
    switch (command.place) {
    case Place::Here:
        return runLanterna(command.args, home.path()).out;
    case Place::ResolverLab:
        return ResolverLab::run(lanternaProgram(), command.args, lanternaEnvironment(home.path())).out;
    case Place::DatabaseLab:
        return DatabaseLab::run(LabDatabases::services(), LabDatabases::protocols(), lanternaProgram(),
                                command.args, lanternaEnvironment(home.path()))
            .out;
    case Place::IdentServer:
        return identdOutput(home.path());
    }
    // Not reached, as each enumerator returns above; it gives the function a value on the path
    // after the switch.
    return {};
}

// Sorted here and in withCommonKeys(), so that comparing the two lists does not depend on the
// order in which a row names its keys.
QStringList keys(const QJsonObject& object)
{
    QStringList names = object.keys();
    names.sort();
    return names;
}

// Adds the three keys shared by the records of every tool, so a row lists only its own. The error
// row's query, error_code and error_text thus become six keys.
QStringList withCommonKeys(QStringList names)
{
    names << "time"
          << "tool"
          << "type";
    names.sort();
    return names;
}

} // namespace

TEST(LookupAndInfoRecordKeysTest, EachRecordTypeHasItsKeys)
{
    // If either lab is unavailable the whole test is skipped, including the rows that run without
    // one.
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    if (const QString reason = DatabaseLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The keys common to DNS records; a row adds those of its record type, as MX adds preference
    // and exchange. HINFO adds none.
    const QStringList record = {"section", "name", "record_type", "class", "ttl", "data", "text"};
    const QStringList soa = {"primary_server", "mailbox", "serial", "refresh", "retry", "expire", "minimum"};
    const QStringList error = {"query", "error_code", "error_text"};
    const QStringList request = {"text",        "event",   "peer_address", "peer_port",
                                 "well_formed", "request", "reply"};
    // Leaves out exit_text, which in this table only the identd summary has, since that server is
    // ended by a signal.
    const QStringList ending = {"schema", "results", "exit", "exit_status"};
    struct Case {
        Command command;
        const char* type;
        // Which object of the type: the first whose `key` is `value` (no key: the first).
        const char* key;
        // Compared as text, so "true" matches the JSON value true of well_formed.
        const char* value;
        QStringList keys; // besides tool, type and time
    };
    const Command lookup{Place::ResolverLab, {"lookup", "--json", "twin"}};
    const Command lookupMissing{Place::ResolverLab, {"lookup", "--json", "missing"}};
    // Serves four rows: the response, the summary, and both an MX and an A record, which must
    // therefore come in the output of this one query.
    const Command mx{Place::ResolverLab, {"dns", "--json", "--type", "MX", "twin"}};
    const Command soaQuery{Place::ResolverLab, {"dns", "--json", "--type", "SOA", "lanterna.test"}};
    const Command ns{Place::ResolverLab, {"dns", "--json", "--type", "NS", "lanterna.test"}};
    const Command zone{Place::ResolverLab, {"listdomain", "--json", "lanterna.test"}};
    const Command refused{Place::ResolverLab, {"listdomain", "--json", "0.10.in-addr.arpa"}};
    const Command identd{Place::IdentServer, {}};
    const Command services{Place::DatabaseLab, {"dbtest", "--json"}};
    const Command protocols{Place::DatabaseLab, {"dbtest", "--json", "--protocols"}};
    const Command wsinfo{Place::Here, {"wsinfo", "--json"}};
    const Command helptext{Place::Here, {"helptext", "--json"}};
    const Command about{Place::Here, {"about", "--json"}};
    const Command preferences{Place::Here, {"preferences", "--json"}};
    const Case cases[] = {
        {lookup, "host", nullptr, nullptr, {"query", "name", "aliases", "addresses"}},
        {lookup, "summary", nullptr, nullptr, ending + QStringList{"hosts", "errors"}},
        {lookupMissing, "error", nullptr, nullptr, error},
        {mx,
         "response",
         nullptr,
         nullptr,
         {"name", "question", "query_type", "protocol", "id", "flags", "answer_count", "authority_count",
          "additional_count", "server", "port", "status_code", "status", "status_text", "rtt_us", "rtt_ms"}},
        {mx, "record", "record_type", "MX", record + QStringList{"preference", "exchange"}},
        {mx, "record", "record_type", "A", record + QStringList{"address"}},
        {mx, "summary", nullptr, nullptr, ending + QStringList{"responses", "records", "errors"}},
        {ns, "record", "record_type", "NS", record + QStringList{"name_server"}},
        {soaQuery, "record", "record_type", "SOA", record + soa},
        {zone, "record", "record_type", "HINFO", record},
        {zone, "summary", nullptr, nullptr, ending + QStringList{"records", "errors"}},
        {refused, "error", nullptr, nullptr,
         error + QStringList{"reason", "server", "port", "status_code", "status", "status_text"}},
        {identd, "log", "well_formed", "true", request + QStringList{"server_port", "client_port"}},
        {identd, "log", "well_formed", "false", request},
        {identd, "summary", nullptr, nullptr,
         ending + QStringList{"exit_text", "port", "answered", "refused", "errors"}},
        {services, "service", nullptr, nullptr, {"name", "port", "protocol", "aliases"}},
        {protocols, "protocol", nullptr, nullptr, {"name", "number", "aliases"}},
        {protocols, "summary", nullptr, nullptr, ending + QStringList{"database", "entries"}},
        {wsinfo,
         "startup",
         nullptr,
         nullptr,
         {"version", "high_version", "system_status", "description", "max_sockets", "max_udp_datagram",
          "vendor_info"}},
        {wsinfo,
         "socket_type",
         nullptr,
         nullptr,
         {"name", "family", "socket_type", "protocol_number", "created"}},
        {wsinfo, "summary", nullptr, nullptr, ending + QStringList{"socket_types", "socket_types_created"}},
        {helptext, "tool", nullptr, nullptr, {"title", "lines"}},
        {helptext, "summary", nullptr, nullptr, ending + QStringList{"tools"}},
        {about, "memory", nullptr, nullptr, {"available", "text", "total_kb"}},
        {about, "disk", nullptr, nullptr, {"available", "text", "free_kb", "mount_point"}},
        {about, "file_version", "name", "lanterna", {"text", "name", "version", "build_date"}},
        {about, "summary", nullptr, nullptr, ending + QStringList{"file_versions"}},
        {preferences, "preference", nullptr, nullptr, {"name", "label", "value", "setting"}},
        {preferences, "echo_path", nullptr, nullptr, {"path", "text"}},
        {preferences, "summary", nullptr, nullptr, ending + QStringList{"preferences"}},
    };
    // Rows that share a command share one run of it; the four MX rows start the program once. The
    // key is the arguments joined by spaces and then the place's number, so about gives "about
    // --json0" and identd, without arguments, just "3".
    std::map<QString, std::vector<QJsonObject>> outputs; // by command
    for (const Case& c : cases) {
        const QString name = c.command.args.join(' ') + QString::number(int(c.command.place));
        SCOPED_TRACE((name + ' ' + c.type).toStdString());
        if (!outputs.count(name))
            outputs[name] = parseJsonLines(output(c.command));
        const std::vector<QJsonObject> ofThisType = ofType(outputs[name], c.type);
        const auto chosen =
            std::find_if(ofThisType.begin(), ofThisType.end(), [&](const QJsonObject& object) {
                // Without a key the first object is taken. An object that lacks the key gives an
                // empty string, which matches none of the values in the table.
                return !c.key || object[c.key].toVariant().toString() == c.value;
            });
        // Has to be an ASSERT: with no such record the next line would dereference the end
        // iterator. It also ends the test, so later rows are not checked after this failure.
        ASSERT_NE(chosen, ofThisType.end());
        // The lists must be equal, so a key that was added fails the row just as a lost or renamed
        // one does. Values are not compared.
        EXPECT_EQ(keys(*chosen), withCommonKeys(c.keys));
    }
}
