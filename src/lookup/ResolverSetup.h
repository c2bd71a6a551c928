#pragma once

#include "support/ResolverLibrary.h"

#include <QString>
#include <array>
#include <optional>

class SettingsStore;

// The advanced queries' settings of section "NSLOOKUPSetup", and the model of
// the "Advanced Query Options" dialog that edits them.
struct ResolverSetup {
    static constexpr const char* kSection = "NSLOOKUPSetup";
    // Offered as the alternative server; a root server's name ends with a period.
    static constexpr const char* kUsualRootServer = "a.root-servers.net.";

    struct Text {
        static constexpr const char* kCaption = "Adv Query Options";
        static constexpr const char* kMissingDefault =
            "Missing default name server. Enter a name server."; // 57498
        static constexpr const char* kMissingRoot =
            "Root server missing. Normally, %1 should appear here."; // 57499
    };

    // The record types of the dialog's radio buttons, in their order.
    struct Type {
        int controlId;
        int code;
        const char* label;
        const char* toolTip;
    };
    static const std::array<Type, 6> kTypes;

    QString defaultServer;
    QString rootServer = QString::fromLatin1(kUsualRootServer);
    int queryType = 1;
    ResolverOptions options;
    // The dialog's server choice: the root server becomes the current one on OK.
    bool useRootServer = false;

    static ResolverSetup read(const SettingsStore& settings);
    // Writes all nine values.
    void write(SettingsStore& settings) const;

    // The radio button of the query type: another code shows as the first.
    int typeIndex() const;

    // OK of the dialog: trims both servers and, with the root choice, makes
    // the root server the current one. The message to show when one is
    // missing (then the dialog stays open), else nullopt.
    std::optional<QString> accept();
};
