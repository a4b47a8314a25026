#pragma once

#include "Controller/AutoFill/Ctrl_AutoFillDirection.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillDetectedSeries.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillValueInfo.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_DateTime.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"

#include <boost/optional.hpp>

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
class AutoFillNumbersAlgorithm;
class AutoFillSingleValueAlgorithm;

// Finds which cells of a source range continue a series when filled in one
// direction: each seria is cut into runs of numeric cells of one kind (number,
// date, time), and each run gets the first fill algorithm that recognises it.
class AutoFillSeriesDetector
{
public:
    // 1 also continues single values.
    enum RecognizeMode : int
    {
        Series = 0,
        SeriesAndSingleValues = 1,
    };

    // The locale must outlive the detector and every date seria info it makes.
    AutoFillSeriesDetector(OfficeUtils::LocaleContext const& locale, DOM::Table const& table, TableRange source,
                           RecognizeMode mode);

    // Detects anew for this direction.
    void changeDirection(AutoFillDirection direction);
    // Moves the seria infos out, with the fill mode.
    AutoFillDetectedSeries takeDetectedSeries();

    // Only while the single-value algorithms are installed.
    std::shared_ptr<AutoFillSingleValueAlgorithm>& getSingleValueFillAlgorithm(AutoFillSingleValueAlgorithmKind kind);
    bool isSupportedSingleValueAlgorithms() const { return !_singleValueAlgorithms.empty(); }

    void detectFillAlgorithmForNumberSeria(std::vector<AutoFillValueInfo>& run);
    void detectFillAlgorithmForDateSeria(std::vector<AutoFillValueInfo>& run);

    AutoFillDetectedSeries const& getDetectedSeries() const { return _detectedSeries; }

private:
    // The one difference between consecutive dates of the run; none when they
    // differ. Throws what DateTime throws for a value outside the calendar.
    boost::optional<OfficeUtils::DateTime::Difference> findDateStep(std::vector<AutoFillValueInfo> const& run) const;

    // The progressions, tried in order: arithmetic, then geometric.
    static std::vector<std::unique_ptr<AutoFillNumbersAlgorithm>> const _numbersFillAlgorithms;

    OfficeUtils::LocaleContext const& _locale;
    DOM::Table const& _table;
    TableRange _source;
    std::vector<std::shared_ptr<AutoFillSingleValueAlgorithm>> _singleValueAlgorithms;
    AutoFillDetectedSeries _detectedSeries;
};
} // namespace Controller
} // namespace Vorn
