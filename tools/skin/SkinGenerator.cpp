/*
 * Holds one producer per picture id, registered by each Add*Art call in the constructor; Make runs
 * the producer when asked.
 */
#include "SkinGenerator.h"

#include <stdexcept>
#include <string>

SkinGenerator::SkinGenerator()
{
    AddDialogArt(*this);
    AddIconArt(*this);
    AddMainWindowArt(*this);
    AddAvatarArt(*this);
    AddPanelArt(*this);
}

void SkinGenerator::Add(int id, Producer producer)
{
    // emplace keeps the first producer, so a second registration for an id throws.
    if (!m_producers.emplace(id, std::move(producer)).second)
        throw std::logic_error("picture " + std::to_string(id) + " is drawn twice");
}

QImage SkinGenerator::Make(int id) const
{
    const auto it = m_producers.find(id);
    if (it == m_producers.end())
        return {};
    return it->second();
}
