#pragma once

#include <QByteArray>
#include <QString>

// The services and protocols databases that the database lab puts in place of
// the machine's, and what the Database Tests tab lists for them.
namespace LabDatabases {

inline const QString kLongName = QString(65, 'l'); // one longer than a name may be shown
inline const QString kFullName = QString(64, 'f'); // as long as a name may be shown

inline QByteArray services()
{
    return QByteArray("# Lanterna test services\n"
                      "echo\t\t7/tcp\n"
                      "echo\t\t7/udp\n") +
           kLongName.toLatin1() + "\t8/tcp\n" + kFullName.toLatin1() +
           "\t9/udp\n"
           "smtp\t\t25/tcp\t\tmail\n"
           "domain\t\t53/udp\n"
           "domain\t\t53/tcp\n"
           "portal\t\t1000/tcp\n"
           "beyond\t\t1500/udp\n"
           "last\t\t65535/tcp\n";
}

inline QByteArray protocols()
{
    return "# Lanterna test protocols\n"
           "ip\t0\tIP\n"
           "udp\t17\tUDP DGRAM\t# two aliases\n"
           "bare\t99\n"
           "top\t255\tTOP\n";
}

// The lines of a complete run over those databases, after the header.
inline QString serviceLines()
{
    return "7\techo\ttcp\r\n"
           "7\techo\tudp\r\n"
           "8\tERROR return string > 64 chars\ttcp\r\n"
           "9\t" +
           kFullName +
           "\tudp\r\n"
           "25\tsmtp\ttcp\r\n"
           "53\tdomain\ttcp\r\n"
           "53\tdomain\tudp\r\n"
           "1000\tportal\ttcp\r\n"
           "1500\tbeyond\tudp\r\n"
           "65535\tlast\ttcp\r\n";
}

inline QString protocolLines()
{
    return "0\tip\tIP \r\n"
           "17\tudp\tUDP DGRAM \r\n"
           "99\tbare\t\r\n"
           "255\ttop\tTOP \r\n";
}

} // namespace LabDatabases
