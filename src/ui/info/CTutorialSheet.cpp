/*
 * Builds the tutorial wizard from a fixed table of titles and texts. The constructor turns each
 * entry of kPages into a page through makePage() and adds them in table order, which is the order
 * the user walks through. start() creates the sheet, opens it without blocking and leaves its
 * deletion to the closing of the window.
 */
#include "ui/info/CTutorialSheet.h"

#include "ui/CStaticLink.h"
#include "ui/info/InfoPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWizardPage>

// Entry 0 is page 1, and the position also picks the picture, so moving an entry pairs its text
// with another picture. The size 9 appears here, in the header and in the constructor's loop;
// change all three together. With fewer entries than that, the rest would hold null pointers and
// give blank pages. Adjacent literals are joined without a gap, so each piece that continues a
// sentence ends in a space, and \n\n separates paragraphs.
const CTutorialSheet::PageText CTutorialSheet::kPages[9] = {
    {"Lanterna Tutorial - Welcome",
     "Lanterna is a set of TCP/IP tools in one window: name lookups, ping and trace route, "
     "finger and whois, the small Internet services, a scan of an address range, an IDENT "
     "server and a look at this computer's sockets.\n\n"
     "Each tab is one tool. Type a host name or a dotted address, press the tab's button, and "
     "the results appear below; the buttons at the bottom print, save, search and copy them.\n\n"
     "This tutorial walks through the tabs. Press Ctrl+T at any time to see it again. Every tab "
     "has a small help link in its top right corner that opens its help page; the link below "
     "opens the help page of this tutorial."},
    {"Lanterna Tutorial - Name Server Lookup",
     "Computers on the Internet find each other by IP address: four numbers from 0 to 255 "
     "separated by dots, such as 192.0.2.17. People prefer names such as www.example.com.\n\n"
     "The Name Server Lookup tab asks the name server for the address of a name, or for the "
     "name of an address. Adv Query asks for other records (mail exchangers, name servers) and "
     "List Domain lists a whole zone where its server allows it.\n\n"
     "The tab also shows this computer's own name and address."},
    {"Lanterna Tutorial - Whois",
     "Registries keep databases of who holds a domain name or a block of addresses. Their "
     "whois servers answer queries on TCP port 43.\n\n"
     "Enter a domain or an address on the Whois tab, choose the server to ask and press Whois. "
     "A server that does not hold the entry often names the one that does."},
    {"Lanterna Tutorial - Finger",
     "A finger server (port 79) tells who is logged in on a host, or what a user has put in "
     "a plan file. Enter user@host for one user, or just the host for everyone.\n\n"
     "The IDENT Server tab works the other way round: it answers hosts that ask this computer "
     "who opened a connection to them, as some IRC servers do, with the answer you choose."},
    {"Lanterna Tutorial - Ping, Traceroute and Echo",
     "Ping sends ICMP echo requests and shows how long each answer took: is the host reachable, "
     "and how good is the path?\n\n"
     "Trace Route finds the routers in between, one hop at a time, by sending requests that "
     "may travel one, two, three routers and listening for who sends them back.\n\n"
     "Echo sends a text to a host's echo service and checks that the same text comes back."},
    {"Lanterna Tutorial - Chargen, Daytime",
     "The character generator service sends a stream of characters for as long as you "
     "listen: the Character Generator tab counts them to show how fast the connection is.\n\n"
     "The Daytime tab asks a host for its date and time as text, and the Quote tab for its "
     "quote of the day."},
    {"Lanterna Tutorial - ZodUdorevi",
     "ZodUdorevi pings every address of a range and lists the hosts that answer, with their "
     "names where they have one. Scan only networks you look after.\n\n"
     "Its hosts file tools add the hosts it found to /etc/hosts and verify that the names "
     "already there still belong to their addresses."},
    {"Lanterna Tutorial - Time Sync and More...",
     "Time Sync asks a time server for the time and shows how far this computer's clock is "
     "off; with root privileges it can set the clock.\n\n"
     "WinSock Info shows what the sockets layer reported and which kinds of socket this user "
     "may open. Database Tests read the services and protocols databases entry by entry."},
    {"Lanterna Tutorial - Conclusion...",
     "That is the whole tour. The Help tab holds brief help for every tool and the error "
     "messages you are most likely to meet; Preferences sets the results font and how the "
     "tools behave.\n\n"
     "Most tools also run from a shell: \"lanterna --help\" lists them.\n\n"
     "Press Ctrl+T in the main window whenever you want this tutorial again."},
};

namespace {
// Builds one page: the picture on the left, the text on the right. `number` counts from 1, unlike
// the index into kPages. The page is made without a parent; addPage() hands it to the wizard,
// which then owns it with its labels and layouts.
QWizardPage* makePage(int number, const CTutorialSheet::PageText& text, const QUrl& helpPage)
{
    auto* page = new QWizardPage;
    page->setTitle(QString::fromUtf8(text.title));
    auto* picture = new QLabel(page);
    picture->setPixmap(InfoPictures::tutorialPage(number));
    picture->setAlignment(Qt::AlignTop);
    auto* body = new QLabel(QString::fromUtf8(text.body), page);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps the blank lines between paragraphs; read as rich text, the line breaks
    // would collapse into spaces.
    body->setTextFormat(Qt::PlainText);

    auto* column = new QVBoxLayout;
    // The body takes the spare height, so on page 1 the link sits at the foot of the column.
    column->addWidget(body, 1);
    // Only the first page uses helpPage; the others receive it and ignore it.
    if (number == 1) {
        auto* link = CStaticLink::makeHelpLink(helpPage, page);
        link->setObjectName(QStringLiteral("helpLink"));
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(picture);
    // The stretch gives extra width to the text, while the picture keeps its size.
    layout->addLayout(column, 1);
    return page;
}
} // namespace

CTutorialSheet::CTutorialSheet(const QUrl& helpPage, QWidget* parent) : QWizard(parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    // Leaves out the wizard's own Help button; the link on the first page leads to the help.
    setOption(QWizard::HaveHelpButton, false);
    // Page 1 offers Next only; the last page Back and Finish.
    setOption(QWizard::NoCancelButton, true);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoBackButtonOnLastPage, false);
    // Fixes one look, since the default style depends on the platform.
    setWizardStyle(QWizard::ClassicStyle);
    // addPage() numbers the pages upwards in the order they are added, and the wizard starts at
    // the lowest number and goes on to the next higher one. So i = 0 makes the welcome page and i
    // = 8 page 9, the conclusion, where Finish appears.
    for (int i = 0; i < 9; ++i)
        addPage(makePage(i + 1, kPages[i], helpPage));
}

// The sheet deletes itself on closing, so a caller that keeps the pointer must not use it after
// that.
CTutorialSheet* CTutorialSheet::start(const QUrl& helpPage, QWidget* parent)
{
    auto* sheet = new CTutorialSheet(helpPage, parent);
    sheet->open();
    return sheet;
}
