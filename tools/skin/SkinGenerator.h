// Knows how to draw every picture of the skin table, by id.
#pragma once

#include <QImage>

#include <functional>
#include <map>

class SkinGenerator {
public:
    using Producer = std::function<QImage()>;

    SkinGenerator();

    void Add(int id, Producer producer);
    bool Has(int id) const { return m_producers.count(id) != 0; }

    // Draws the picture; a null image when the id has no producer.
    QImage Make(int id) const;

private:
    std::map<int, Producer> m_producers;
};

// Each area of the client registers its pictures.
void AddDialogArt(SkinGenerator& gen);
void AddIconArt(SkinGenerator& gen);
void AddMainWindowArt(SkinGenerator& gen);
void AddAvatarArt(SkinGenerator& gen);
void AddPanelArt(SkinGenerator& gen);
