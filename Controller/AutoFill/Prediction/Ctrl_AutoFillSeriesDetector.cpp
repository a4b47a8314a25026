/*
 * Splits a source range into runs of numeric cells and turns each run into objects that can
 * continue it. changeDirection walks the cells with AutoFillSeriesIterator, collects a run and
 * hands it to the number or the date detection; the date detection falls back to the number one
 * when it finds no common step. Results gather in _detectedSeries until takeDetectedSeries moves
 * them out, so changeDirection has to run before each take.
 */
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesDetector.h"

#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillDateShiftAlgorithm.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillNumbersAlgorithm.h"
#include "Controller/AutoFill/Prediction/Algorithms/Ctrl_AutoFillSingleValueAlgorithm.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillSeriesIterator.h"
#include "Controller/AutoFill/Prediction/Ctrl_AutoFillUtils.h"
#include "OfficeUtils/Public/OU_FormatType.h"

namespace Vorn
{
namespace Controller
{
namespace
{
std::vector<std::unique_ptr<AutoFillNumbersAlgorithm>> makeNumbersFillAlgorithms()
{
    std::vector<std::unique_ptr<AutoFillNumbersAlgorithm>> algorithms;
    algorithms.push_back(std::make_unique<AutoFillArithmeticProgressionAlgorithm>());
    algorithms.push_back(std::make_unique<AutoFillGeometricProgressionAlgorithm>());
    return algorithms;
}

std::uint8_t formatTypeOf(DOM::Cell const& cell)
{
    return OfficeUtils::Parser::calcFormatType(cell.getStyle().getCellFormat());
}
} // namespace

// Built once during static initialisation and shared by all detectors, so state kept in an
// algorithm object would carry over from one detector to another.
std::vector<std::unique_ptr<AutoFillNumbersAlgorithm>> const AutoFillSeriesDetector::_numbersFillAlgorithms =
    makeNumbersFillAlgorithms();

AutoFillSeriesDetector::AutoFillSeriesDetector(OfficeUtils::LocaleContext const& locale, DOM::Table const& table,
                                               TableRange source, RecognizeMode mode)
    : _locale(locale)
    , _table(table)
    , _source(source)
{
    if (mode == SeriesAndSingleValues)
    {
        // The push order has to match the values of AutoFillSingleValueAlgorithmKind, because
        // getSingleValueFillAlgorithm uses the kind as an index: Number 0, ChangeDay 1, ChangeHour
        // 2.
        _singleValueAlgorithms.push_back(std::make_shared<AutoFillNumberSingleValueAlgorithm>());
        _singleValueAlgorithms.push_back(std::make_shared<AutoFillChangeDaySingleValueAlgorithm>(locale));
        _singleValueAlgorithms.push_back(std::make_shared<AutoFillChangeHourSingleValueAlgorithm>(locale));
    }
}

std::shared_ptr<AutoFillSingleValueAlgorithm>&
AutoFillSeriesDetector::getSingleValueFillAlgorithm(AutoFillSingleValueAlgorithmKind kind)
{
    // Throws std::out_of_range when the detector was made with Series, as the vector is empty
    // then.
    return _singleValueAlgorithms.at(static_cast<std::size_t>(kind));
}

AutoFillDetectedSeries AutoFillSeriesDetector::takeDetectedSeries()
{
    AutoFillDetectedSeries taken;
    taken._series = std::move(_detectedSeries._series);
    // The move alone does not promise an empty container; the clear keeps a second take from
    // returning leftovers.
    _detectedSeries._series.clear();
    taken.setFillMode(_detectedSeries.getFillMode());
    return taken;
}

void AutoFillSeriesDetector::changeDirection(AutoFillDirection direction)
{
    _detectedSeries.clear();
    bool const backward = direction == AutoFillDirection::Top || direction == AutoFillDirection::Left;
    _detectedSeries.setFillMode(backward ? AutoFillValueMode::Decrease : AutoFillValueMode::Increase);

    std::vector<AutoFillValueInfo> run;
    bool const alongColumns = direction == AutoFillDirection::Top || direction == AutoFillDirection::Bottom;
    // A run never spans two series, so the length of one seria is enough: 5 for a Bottom fill of 5
    // rows and 3 columns.
    run.reserve(alongColumns ? _source.getRowCount() : _source.getColumnCount());
    bool open = false;
    AutoFillSingleValueAlgorithmKind runKind = AutoFillSingleValueAlgorithmKind::Number;
    std::size_t lastSeria = 0;
    // Does nothing while no run is open, so it can be called at every possible boundary.
    auto const closeRun = [&] {
        if (!open)
            return;
        // Day and hour runs both go to the date detection.
        if (runKind == AutoFillSingleValueAlgorithmKind::Number)
            detectFillAlgorithmForNumberSeria(run);
        else
            detectFillAlgorithmForDateSeria(run);
        run.clear();
        open = false;
    };

    for (AutoFillSeriesIterator it(_table, _source, direction); it.isValid(); it.goToNextCell())
    {
        DOM::Cell const* cell = it.getCell();
        // An empty or absent cell does not end the run: 1, empty, 3 is examined as 1, 3, and the
        // stored indices still tell where the values stood.
        if (cell == nullptr || cell->isContentEmpty(CollaborationUtils::WithTombstones(0)))
            continue;
        std::size_t const seria = it.getSeriaNumber();
        if (seria != lastSeria)
        {
            closeRun();
            lastSeria = seria;
        }
        DOM::BlockValue<FloatNumber> const* number = cell->getNumberValue();
        std::uint8_t const formatType = number ? formatTypeOf(*cell) : std::uint8_t(0);
        AutoFillSingleValueAlgorithmKind kind;
        // Unlike an empty cell, a cell without a number or with a format of no kind ends the run.
        // Past this test kind is always set, since kindOf returned true.
        if (number == nullptr || !AutoFillFormatKinds::kindOf(formatType, kind))
        {
            closeRun();
            continue;
        }
        CellIndex const absolute = it.getCellIndex();
        // Stored relative to the source: with a source that begins at row 4, a cell in row 6 gets
        // row 2.
        AutoFillValueInfo info{{absolute.row - _source.getBeginRow(), absolute.column - _source.getBeginColumn()},
                               number->value,
                               formatType};
        // Format types 4, 4, 5 make two runs, as 4 maps to ChangeDay and 5 to ChangeHour.
        if (open && runKind != kind)
            closeRun();
        if (!open)
        {
            runKind = kind;
            open = true;
        }
        run.push_back(info);
    }
    // The last run has no later cell that would close it.
    closeRun();
}

void AutoFillSeriesDetector::detectFillAlgorithmForNumberSeria(std::vector<AutoFillValueInfo>& run)
{
    if (run.empty())
        return;
    // The first algorithm that recognises the run takes all of it, so arithmetic wins where both
    // would accept. A lone value shows no step and is not offered.
    if (run.size() >= 2)
        for (auto const& algorithm : _numbersFillAlgorithms)
            if (std::unique_ptr<AutoFillSeriaInfo> info = algorithm->recognizeSeries(run))
            {
                _detectedSeries.add(std::move(info));
                return;
            }
    if (!isSupportedSingleValueAlgorithms())
        return;
    // Each value is now continued on its own. The kind is looked up again per value because date
    // and time runs without a common step arrive here too.
    for (AutoFillValueInfo const& value : run)
    {
        AutoFillSingleValueAlgorithmKind kind;
        if (!AutoFillFormatKinds::kindOf(value.formatType, kind))
            continue;
        // The getter hands out a changeable reference, so a slot may be null; its values are then
        // left out.
        if (std::shared_ptr<AutoFillSingleValueAlgorithm> const& algorithm = getSingleValueFillAlgorithm(kind))
            _detectedSeries.add(std::make_unique<AutoFillSingleValueFillInfo>(value.index, value.value, algorithm));
    }
}

void AutoFillSeriesDetector::detectFillAlgorithmForDateSeria(std::vector<AutoFillValueInfo>& run)
{
    if (run.size() < 2)
    {
        detectFillAlgorithmForNumberSeria(run);
        return;
    }
    boost::optional<OfficeUtils::DateTime::Difference> step;
    try
    {
        step = findDateStep(run);
    }
    catch (OfficeUtils::DateLimitException const&)
    {
        // A date-formatted number outside the calendar is no date run.
    }
    catch (OfficeUtils::ICUError const&)
    {
    }
    // Reached for unequal steps and for both caught exceptions. The raw numbers may still form a
    // progression, so the number detection gets its turn.
    if (!step)
    {
        detectFillAlgorithmForNumberSeria(run);
        return;
    }
    // The run is in walking order, so run[0] is its cell farthest from the destination and the
    // step leads towards the destination.
    _detectedSeries.add(
        std::make_unique<AutoFillDateShiftAlgorithm>(AutoFillUtils::toCellIndices(run), run[0].value, *step, _locale));
}

boost::optional<OfficeUtils::DateTime::Difference>
AutoFillSeriesDetector::findDateStep(std::vector<AutoFillValueInfo> const& run) const
{
    // Needs at least two values, which the caller checks. 1, 3 and 5 March share one step; with 6
    // March as the third date the result is none.
    OfficeUtils::DateTime previous(run[0].value, _locale);
    OfficeUtils::DateTime second(run[1].value, _locale);
    OfficeUtils::DateTime::Difference const step = previous.diffBy(second);
    previous = second;
    for (std::size_t i = 2; i < run.size(); ++i)
    {
        OfficeUtils::DateTime current(run[i].value, _locale);
        if (previous.diffBy(current) != step)
            return boost::none;
        previous = current;
    }
    return step;
}
} // namespace Controller
} // namespace Vorn
