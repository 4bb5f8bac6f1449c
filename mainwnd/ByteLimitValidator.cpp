#include "mainwnd/ByteLimitValidator.h"

#include <QStringView>

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const {
    if (input.toLocal8Bit().size() <= m_nBytes) return Acceptable;
    // Whole characters (a surrogate pair is one) for as long as they fit.
    int keep = 0;
    qsizetype bytes = 0;
    while (keep < input.size()) {
        const int step = input[keep].isHighSurrogate() && keep + 1 < input.size() ? 2 : 1;
        const qsizetype more = QStringView(input).mid(keep, step).toLocal8Bit().size();
        if (bytes + more > m_nBytes) break;
        bytes += more;
        keep += step;
    }
    input.truncate(keep);
    pos = std::min(pos, keep);
    return Acceptable;
}
