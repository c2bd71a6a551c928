#pragma once

#include <cstdint>
#include <memory>
#include <set>

class AppContext;

// Echo identifiers for the ICMP pages of one program. A raw ICMP socket sees
// every echo reply and error message that reaches the host, so a page knows
// its answers only by the identifier its requests carry: no two pages may hold
// the same one at a time. The first identifier is the low 16 bits of the
// process id, as other programs expect; the others are spread from it.
class EchoIdentifierPool {
public:
    // Holds one identifier until it goes.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();

        std::uint16_t value() const { return value_; }

    private:
        friend class EchoIdentifierPool;
        Lease(std::shared_ptr<EchoIdentifierPool> pool, int slot, std::uint16_t value);
        void release();

        std::shared_ptr<EchoIdentifierPool> pool_;
        int slot_ = -1;
        std::uint16_t value_ = 0;
    };

    explicit EchoIdentifierPool(std::uint16_t base);

    // The program's pool, made by the first ICMP page that asks.
    static std::shared_ptr<EchoIdentifierPool> of(AppContext& app);
    // The lowest free identifier of `pool`.
    static Lease lease(const std::shared_ptr<EchoIdentifierPool>& pool);

    std::uint16_t identifierOf(int slot) const;

private:
    std::uint16_t base_;
    std::set<int> taken_;
};
