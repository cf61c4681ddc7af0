// The user's locale's comparison of keywords, letter case ignored.
#pragma once

#include "core/keywords/TextCollator.h"

#include <QCollator>

namespace quillon {

class QtCollator : public TextCollator {
  public:
    // The system locale's collation, case-insensitive.
    QtCollator();
    explicit QtCollator(const QLocale &locale);

    int Compare(std::string_view a, std::string_view b) const override;

  private:
    QCollator collator_;
};

} // namespace quillon
