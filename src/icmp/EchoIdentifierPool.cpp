#include "icmp/EchoIdentifierPool.h"

#include "app/AppContext.h"

#include <unistd.h>

namespace {
// Steps between the identifiers of one program: odd, so that 65536 of them
// are all different, and large, so that another program's base, the low bits
// of a nearby process id, is not a few steps away.
constexpr std::uint16_t kStride = 0x9E37;
} // namespace

EchoIdentifierPool::EchoIdentifierPool(std::uint16_t base) : base_(base)
{
}

std::shared_ptr<EchoIdentifierPool> EchoIdentifierPool::of(AppContext& app)
{
    if (!app.echoIdentifiers)
        app.echoIdentifiers = std::make_shared<EchoIdentifierPool>(static_cast<std::uint16_t>(::getpid()));
    return app.echoIdentifiers;
}

EchoIdentifierPool::Lease EchoIdentifierPool::lease(const std::shared_ptr<EchoIdentifierPool>& pool)
{
    int slot = 0;
    while (pool->taken_.count(slot) != 0)
        ++slot;
    pool->taken_.insert(slot);
    return Lease(pool, slot, pool->identifierOf(slot));
}

std::uint16_t EchoIdentifierPool::identifierOf(int slot) const
{
    return static_cast<std::uint16_t>(base_ + std::uint32_t(slot) * kStride);
}

EchoIdentifierPool::Lease::Lease(std::shared_ptr<EchoIdentifierPool> pool, int slot, std::uint16_t value)
    : pool_(std::move(pool)), slot_(slot), value_(value)
{
}

EchoIdentifierPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::move(other.pool_)), slot_(other.slot_), value_(other.value_)
{
    other.slot_ = -1;
}

EchoIdentifierPool::Lease& EchoIdentifierPool::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        release();
        pool_ = std::move(other.pool_);
        slot_ = other.slot_;
        value_ = other.value_;
        other.slot_ = -1;
    }
    return *this;
}

EchoIdentifierPool::Lease::~Lease()
{
    release();
}

void EchoIdentifierPool::Lease::release()
{
    if (pool_ && slot_ >= 0)
        pool_->taken_.erase(slot_);
    pool_.reset();
    slot_ = -1;
}
