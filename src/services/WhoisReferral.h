#pragma once

#include <QString>
#include <optional>

// A whois answer that names the server holding the record: IANA's "refer:",
// the registries' "Whois Server:" and "Registrar WHOIS Server:", and the
// regional registries' "ReferralServer: whois://host[:port]".
struct WhoisReferral {
    static constexpr quint16 kWhoisPort = 43;

    QString host;
    quint16 port = kWhoisPort;

    // The first referral in `answer`, or nullopt when it names none. Lines
    // match without regard to case or leading blanks; a referral to another
    // protocol (rwhois://, http://) or a value that is no host name is skipped.
    static std::optional<WhoisReferral> find(const QString& answer);
    // The same server: the host compares without regard to case.
    bool sameServer(const WhoisReferral& other) const;

    bool operator==(const WhoisReferral&) const = default;
};
