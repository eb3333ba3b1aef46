// The property table against the documented property lists: names, the ids the documentation
// gives, kinds, element types, counts per group, read-only, published and design-time redraw.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chart/PEnums.h"
#include "chart/engine/PropertyTable.h"

namespace {

// The lists by kind, as documented: "Name" or "Name (type)" separated by commas. The header says
// the kind, then for groups 1 and 2 whether a write redraws ("redrawn") or the property is read
// only, and for groups 3 to 5 the type of the whole sub-list.
struct DocumentedList {
    int group;
    const char* header;
    const char* names;
};

const DocumentedList kDocumentedLists[] = {
    {1, "int redrawn",
     "ViewingStyle, GraphForeColor, GraphBackColor, DeskColor, TextColor, ShadowColor, Subsets, "
     "Points, DataPrecision, FontSize, MainTitleBold, MainTitleItalic, MainTitleUnderline, "
     "SubTitleBold, SubTitleItalic, SubTitleUnderline, LabelBold, LabelItalic, LabelUnderline, "
     "ScrollingSubsets, VBoundaryTypes, XAxisScaleControl, YAxisScaleControl, TreatCompsAsNormal "
     "(boolean), GridLineControl, GridInFront, GraphDataLabels, DataShadows, MonoWithSymbols, "
     "ScaleForXData (i32), ScaleForYData (i32), ManualScaleControlY, ManualScaleControlX, "
     "ComparisonSubsets (i32), MarkDataPoints, RYAxisComparisonSubsets (i32), ScaleForRYData (i32), "
     "RYAxisScaleControl, ManualScaleControlRY, ManualXAxisTicknLine, ManualYAxisTicknLine, "
     "ManualRYAxisTicknLine, BubbleSize, SpecificPlotMode, PointSize, BestFitDegree, "
     "CurveGranularity, AllowDataLabels, ForceRightYAxis, SymbolFrequency"},
    {1, "int",
     "PrepareImages, AllowCustomization, AllowExporting, AllowMaximization, AllowPopup, "
     "AllowUserInterface, PlottingMethod, NoScrollingSubsetControl, ThreeDDialogs, DefOrientation, "
     "AllowSubsetHotSpots, AllowGraphHotSpots, AllowDataHotSpots, AllowCoordPrompting, "
     "AllowPlotCustomization, AllowBubble, AllowBestFitCurve, AllowSpline, NegativeFromXAxis, "
     "AllowLine, AllowStick, AllowBar, AllowPoint, AllowArea, AllowBestFitLine, AllowZooming, "
     "AllowPointsPlusLine, AllowPointsPlusSpline"},
    {1, "int readonly", "ObjectType"},
    {1, "real redrawn",
     "UpperBoundValue (f64), LowerBoundValue (f64), ManualMinY, ManualMaxY, ManualMinX, ManualMaxX, "
     "ManualMinRY, ManualMaxRY, ManualXAxisTick, ManualXAxisLine, ManualYAxisTick, ManualYAxisLine, "
     "ManualRYAxisTick, ManualRYAxisLine, NullDataValueX, NullDataValueY"},
    {1, "text redrawn",
     "MainTitle, SubTitle, MainTitleFont, SubTitleFont, LabelFont, XAxisLabel, YAxisLabel, "
     "UpperBoundText, LowerBoundText, RYAxisLabel"},
    {1, "1-D",
     "RandomSubsetsToGraph (i32), SubsetLabels (text), PointLabels (text), SubsetColors, "
     "SubsetPointTypes (i32), SubsetLineTypes (i32)"},
    {1, "2-D", "XData, YData, ZData, DataPointLabels (text)"},
    {2, "int redrawn",
     "CursorMode, CursorPromptStyle, VertOrient90Degrees, LogScaleExpLabels, DateTimeMode "
     "(eDateTimeMode), TXAxisComparisonSubsets (i32), ScaleForTXData (i32), TXAxisScaleControl, "
     "ManualScaleControlTX, ManualTXAxisTicknLine, ForceTopXAxis, XAxisOnTop, YAxisOnRight, "
     "ShowYAxis, ShowRYAxis, ShowXAxis, ShowTXAxis, GridStyle, InvertedYAxis, InvertedRYAxis, "
     "InvertedXAxis, InvertedTXAxis, YAxisColor, RYAxisColor, XAxisColor, TXAxisColor, "
     "YAxisLongTicks, RYAxisLongTicks, XAxisLongTicks, TXAxisLongTicks, AllowOleExport, AutoScaleData "
     "(boolean), ArrowCursor (i32), HandCursor (i32), ZoomCursor (i32), NoDropCursor (i32), Custom "
     "(boolean), CacheBmp"},
    {2, "int",
     "ScrollingHorzZoom, CursorSubset (i32), CursorPoint (i32), CursorPromptTracking, "
     "MouseCursorControl, ShowAnnotations, AllowGraphAnnotHotSpots, GraphAnnotationTextSize, "
     "AllowAnnotationControl, AnnotationsInFront, NoRandomPointsToExport, CursorPageAmount, "
     "XAxisVertNumbering, ShowGraphAnnotations, ShowXAxisAnnotations, ShowYAxisAnnotations, "
     "ShowHorzLineAnnotations, ShowVertLineAnnotations, AllowXAxisAnnotHotSpots, "
     "AllowYAxisAnnotHotSpots, AllowHorzLineAnnotHotSpots, AllowVertLineAnnotHotSpots, "
     "AxesAnnotationTextSize, LineAnnotationTextSize, ZoomInterfaceOnly, ZoomMode (boolean), "
     "VertScrollPos (i32), HorzScrollPos (i32), AllowDebugOutput (boolean), WorkingAxis (i32), "
     "UsingXDataII (boolean), UsingYDataII (boolean), PlottingMethodII, FocalRect, SubsetByPoint "
     "(boolean), MultiAxesSeparators, ZoomMinAxis (i32), ZoomMaxAxis (i32)"},
    {2, "real redrawn",
     "LineGapThreshold, BarWidth (f64), ManualMinTX, ManualMaxTX, ManualTXAxisTick, ManualTXAxisLine, "
     "FontSizeGlobalCntl, FontSizeTitleCntl, FontSizeLegendCntl"},
    {2, "real", "ZoomMinX (f64), ZoomMaxX (f64), ZoomMinY (f64), ZoomMaxY (f64)"},
    {2, "text redrawn", "TXAxisLabel, LeftMargin, TopMargin, RightMargin, BottomMargin"},
    {2, "1-D",
     "GraphAnnotationX (f64), GraphAnnotationY (f64), GraphAnnotationText (text), XAxisAnnotation "
     "(f64), XAxisAnnotationText (text), YAxisAnnotation (f64), YAxisAnnotationText (text), "
     "HorzLineAnnotation (f64), HorzLineAnnotationText (text), HorzLineAnnotationType (i32), "
     "HorzLineAnnotationColor (colour), VertLineAnnotation (f64), VertLineAnnotationText (text), "
     "VertLineAnnotationType (i32), VertLineAnnotationColor (colour), GraphAnnotationColor (colour), "
     "XAxisAnnotationColor (colour), YAxisAnnotationColor (colour), GraphAnnotationType (i32), "
     "SubsetsToLegend (i32), LegendAnnotationType (i32), LegendAnnotationText (text), "
     "LegendAnnotationColor (colour), MultiAxesSubsets (i32), GraphAnnotationAxis (i32), "
     "HorzLineAnnotationAxis (i32), MultiAxesProportions (f32), LegendAnnotationAxis (i32), "
     "MultiSubTitles (text), MultiBottomTitles (text), OverlapMultiAxes (i32), SubsetShades (colour)"},
    {2, "2-D", "PointColors (colour), YDataII (f64), XDataII (f64)"},
    {3, "int boolean",
     "Painting (read only), NoCustomParms, NoHelp, AllowTitleHotSpots, AllowSubTitleHotSpots, "
     "AllowBottomTitleHotSpots, AllowJpegOutput, NoHiddenLinesInArea, SpecificPlotModeColor, "
     "NullDataGaps, AllowStep, ScrollingVertZoom, AllowAxisLabelHotSpots, AllowAxisHotSpots, "
     "BestFitFix, AllowRibbon, NoGridLineMultiples, AllowContourLines, AllowContourColors, "
     "SpecialDateTimeMode, AllowPage1, AllowPage2, AllowSubsetsPage, AllowFontPage, AllowColorPage, "
     "AllowStylePage, AllowAxisPage, ModalDialogs, ModelessOnTop, ModelessAutoClose, "
     "CustomGridNumbersY, CustomGridNumbersRY, CustomGridNumbersX, CustomGridNumbersTX, FloatingBars, "
     "SimpleLineLegend, SimplePointLegend, DisableSortPlotMethods, TAHeaderColumn, "
     "ShowTableAnnotation, DisableSymbolFix, FixedLineThickness, FixedSPMWidth, DisableClipping, "
     "DateTimeShowSeconds, TriangleAnnotationAdj, VGNAxisLabelLocation, AllowGridNumberHotSpotsY, "
     "AllowGridNumberHotSpotsX, YAxisVertGridNumbers, DayLightSavings, FixedFonts, "
     "ContourStyleLegend, MultiAxesSizing"},
    {3, "int i32",
     "DataHotSpotLimit, HourGlassThreshold, LogicalLimit, ThreeDThreshold, LogTickThreshold, "
     "AutoMinMaxPadding, ContourLineLabelDensity, MaxDataPrecision, ImageAdjustLeft, "
     "ImageAdjustRight, ImageAdjustTop, ImageAdjustBottom, DialogResult (read only), "
     "MultiAxisSeparatorSize, WorkingTable, TARows, TAColumns, TAHeaderRows, TATextSize, Delimiter, "
     "AxisSizeY, AxisLocationY, AxisSizeRY, AxisLocationRY, SizeNSCursor, SpeedBoost, OHLCMinWidth"},
    {3, "int colour", "BoxPlotColor, TickColor, TABackColor, TAForeColor, BarBorderColor, HatchBackColor"},
    {3, "int enum",
     "HotSpotSize, SpecialScalingY, SpecialScalingRY, LegendLocation, ManualScaleControlZ, "
     "MinimumPointSize, TickStyle, ZoomStyle, CursorPromptLocation, LegendStyle, MultiAxisStyle, "
     "TAHeaderOrientation, TALocation, TABorder, TAAxisLocation, YearMonthDayPrompt, TimeLabelType, "
     "DayLabelType, MonthLabelType, YearLabelType, BorderTypes, ShowTickMarkY, ShowTickMarkRY, "
     "ShowTickMarkX, ShowTickMarkTX"},
    {3, "real f64",
     "ZoomMinRY, ZoomMaxRY, StartTime, EndTime, ManualMinZ, ManualMaxZ, ManualZAxisLine, "
     "LeftEdgeSpacing, RightEdgeSpacing, AxisNumberSpacing"},
    {3, "real f32",
     "FontSizeMSCntl, FontSizeMBCntl, FontSizeGNCntl, FontSizeCPCntl, FontSizeALCntl, "
     "DashLineThickness, GridAspect"},
    {3, "text", "HelpFileName, AxisFormatY, AxisFormatRY, AxisFormatX, AxisFormatTX, TAFont"},
    {3, "1-D",
     "BestFitCoeffs (f64, read only), SubsetDegree (i32), GraphAnnotationHotSpot (i32), "
     "SubsetForPointTypes (i32), SubsetForPointColors (i32), TAColumnWidth (i32), "
     "HorzLineAnnotHotSpot (boolean), VertLineAnnotHotSpot (boolean), SubsetHatch (eHatchType), "
     "PlottingMethods (i32), ContourLabels (text), GridHotSpotValue (f64)"},
    {3, "2-D",
     "PointTypes (i32), TAType (i32), TAHotSpot (boolean), TAJustification (eTAJustification), "
     "PointHatch (eHatchType), TAText (text), TAFonts (text), TAColor (colour)"},
    {4, "int boolean",
     "SeparatorMenu, ShowAllTableAnnotations, ShowLegend, BitmapGradientMode, PngIsTransparent, "
     "PngIsInterlaced, bStop, ScrollingScaleControl, YAxisWholeNumbers, RYAxisWholeNumbers, "
     "XAxisWholeNumbers, TXAxisWholeNumbers, DarkTextInset, LineShadows"},
    {4, "int i32",
     "JpgQuality, SBCode, SBPos, GraphAnnotTextDodge, YAxisLineLimit, RYAxisLineLimit, "
     "XAxisLineLimit, TXAxisLineLimit, GradientBars"},
    {4, "int colour",
     "DeskGradientStart, DeskGradientEnd, GraphGradientStart, GraphGradientEnd, PngTransparentColor, "
     "MonoGraphForeColor, MonoGraphBackColor, MonoDeskColor, MonoTextColor, MonoShadowColor, "
     "GraphAnnotBackColor"},
    {4, "int enum",
     "ViewingStyleMenu, FontSizeMenu, DataPrecisionMenu, DataShadowMenu, MaximizeMenu, "
     "CustomizeDialogMenu, ExportDialogMenu, HelpMenu, BorderTypeMenu, ShowLegendMenu, "
     "LegendLocationMenu, ShowTableAnnotationsMenu, MultiAxisStyleMenu, FixedFontMenu, GridLineMenu, "
     "PlotMethodMenu, GridInFrontMenu, TreatComparisonsMenu, MarkDataPointsMenu, ShowAnnotationsMenu, "
     "UndoZoomMenu, IncludeDataLabelsMenu, BitmapGradientMenu, DeskGradientStyle, DeskBmpStyle, "
     "GraphGradientStyle, GraphBmpStyle, HideIntersectingText, LongYAxisTickMenu, LongXAxisTickMenu, "
     "QuickStyle, QuickStyleMenu, PrintStyleControl, ExportTypeDef, ExportDestDef, ExportSizeDef, "
     "GraphAnnotMoveable, MouseWheelFunction, TextShadows"},
    {4, "real f64",
     "ZoomMinTX, ZoomMaxTX, AxisTickSpacing, XAxisNumberSpacing, XAxisTickSpacing, "
     "GraphAnnotationSizeCntl"},
    {4, "text", "DeskBmpFilename, GraphBmpFilename, ScaleSymbols, ExportFileDef, ExportUnitXDef, ExportUnitYDef"},
    {4, "1-D",
     "CustomMenuLocation (eCustomMenuLocation), CustomMenuText (text), SubsetObstacles (boolean), "
     "GraphAnnotTextLocation (i32)"},
    {4, "2-D", "CustomMenu (eCustomMenu), CustomMenuState (eCustomMenuState)"},
    {5, "int boolean",
     "AntiAliasText, AntiAliasGraphics, TAFontSizeFixed, ProcessingMouseMove, OneLegendPerLine, "
     "DataShadowsTranslucent, PointColorLineAdj, TATextMode, ClipAxesInMetafiles, TruncateTitles, "
     "TruncateYAxisLabels, TruncateXAxisLabels, AutoPadBeyondZeroY, AutoPadBeyondZeroRY, "
     "AutoPadBeyondZeroX, AutoPadBeyondZeroTX, PedoSubsetByPoint, PedoDisableAppend, "
     "DateTimeMilliSeconds, ContourLinesColored, GraphAnnotationShadows, WideCharToMultiByte, "
     "AnisotropicSupport, HidePrintDpi, HideExportImageDpi, ExportImageLargeFixedFont, "
     "AllowSvgExport, AllowEmfExport, AllowWmfExport, EmfBitmapGradients, FilterOn (read only), "
     "AdjoinBars, AllowTextExport, AnnotationsInFrontOfGrid, CustomGridNumbersZoomAxisX, "
     "ZoomWindowLabelHotSpots, ZoomWindowShowXAxis, ZoomWindowCustomColors, ZoomWindowDataHotSpots, "
     "ZoomWindowShowAnnotations, ZoomWindowDataShadows, ZoomWindowMarkDataPoints, "
     "ZoomWindowInExports, ZoomWindowShowing (read only), ZoomWindow, MouseDraggingY, MouseDraggingX, "
     "DisableThumbTracking, GridBold, GridBands, AllowSplineRibbon, AllowSplineArea, "
     "BubbleSizeFormulaArea, BarGlassEffect"},
    {5, "int i32",
     "DpiX, DpiY, GradientBarsHiRes, TAX, TAY, TAWidth, AutoMinMaxPaddingY, AutoMinMaxPaddingRY, "
     "AutoMinMaxPaddingX, AutoMinMaxPaddingTX, PedoSubsets, PedoPoints, ContourLegendPrecision, "
     "CharSet, CodePage, PrintDpi, ExportImageDpi, ZoomWindowShadowLevel, PixelSizingThreshold, "
     "GridLineAlpha, GridBandAlpha, BevelLimit, SpecificPlotModeBorder"},
    {5, "int colour",
     "AxisForeColor, AxisBackColor, ZoomWindowGradientEnd, ZoomWindowGradientStart, "
     "ZoomWindowBackColor, ZoomWindowForeColor, GridLineColor, GridBandsColor, TAGradientColor"},
    {5, "int enum",
     "RenderEngine, TAMoveable, AxisBorderType, AxisNumericFormatY, AxisNumericFormatRY, "
     "AxisNumericFormatX, AxisNumericFormatTX, ShowMargins, ZoomLimits, GraphAnnotMinSymbolSize, "
     "PrintTechnology, TextRenderingHint, EmfType, EmfDC, Filter2D, SequentialDataY, SequentialDataX, "
     "ForceGridLinesTX, ForceGridLinesX, ForceGridLinesRY, ForceGridLinesY, ZoomWindowBmpStyle, "
     "ZoomWindowGradientStyle, XAxisAnnotationZoom, ZoomWindowBorder, MaximumMarkerSize, "
     "MaximumSymbolSize, MaximumPointSize, GridBandsMenu, GridBoldMenu, BubbleGradientStyle, "
     "SplineBevelStyle, SplineGradientStyle, AreaBevelStyle, AreaGradientStyle, "
     "AreaStackedBevelStyle, AreaStackedGradientStyle, BarBevelStyle, BarGradientStyle, "
     "AreaStackedGradientBoundary, SplineGradientBoundary, AreaGradientBoundary, BarGradientBoundary, "
     "SplineBevelLighting, BarBevelLighting, AreaStackedBevelLighting, AreaBevelLighting, "
     "SpecificPlotModeGradient, TABevelLighting, TAGradientBoundary, TABevelStyle, TAGradientStyle"},
    {5, "real f32", "ZoomWindowFontSizeCntl, ZoomWindowHeight"},
    {5, "text", "ZoomWindowBmpFilename"},
    {5, "1-D",
     "SubsetsToShow (i32), WorkingAxesToGraph (i32), GraphAnnotationFont (text), "
     "GraphAnnotationFontSize (f32), GraphAnnotationBold (boolean), GraphAnnotationItalic (boolean), "
     "GraphAnnotationUnderline (boolean), HorzLineAnnotationInFront (eAnnotationInFront), "
     "VertLineAnnotationInFront (eAnnotationInFront), GraphAnnotationInFront (eAnnotationInFront), "
     "PedoPointLabels (text), PedoExtraStringData (text), PedoExtraDoubleData (f64), "
     "PedoExtraIntegerData (i32), GraphAnnotationShadow (boolean), VertLineAnnotationZoom "
     "(eAnnotationZoomWindow), HorzLineAnnotationZoom (eAnnotationZoomWindow), GraphAnnotationZoom "
     "(eAnnotationZoomWindow), ZoomWindowPlottingMethods (eZoomWindowPlottingMethods), "
     "ZoomWindowSubsetsToShow (boolean), SubsetGradientStartColors (colour), SubsetGradientBoundary "
     "(eGradientBoundary), SubsetGradientStyle (ePlotGradientStyle), GraphAnnotationBevelLighting "
     "(eBevelLighting), GraphAnnotationGradientBoundary (eGradientBoundary), "
     "GraphAnnotationBevelStyle (eBevelStyle), GraphAnnotationGradientStyle (ePlotGradientStyle), "
     "GraphAnnotationGradientColor (colour)"},
    {5, "2-D",
     "TABold (boolean), TAItalic (boolean), TAUnderline (boolean), PedoXData (f32), PedoXDataII "
     "(f64), PedoYData (f32), PedoYDataII (f64), PedoZData (f32), PedoZDataII (f64), PedoPointColors "
     "(colour)"},
};

// Every id the documentation gives, with its documented value type and accessor kind where a
// table row gives them.
struct DocumentedId {
    const char* name;
    int id;
    const char* valueType;
    const char* kind;
};

const DocumentedId kDocumentedIds[] = {
    {"ViewingStyle", 2230, "eViewingStyle", "int"},
    {"PrepareImages", 2155, "boolean", "int"},
    {"GraphForeColor", 2335, "colour", "int"},
    {"GraphBackColor", 2340, "colour", "int"},
    {"DeskColor", 2320, "colour", "int"},
    {"TextColor", 2325, "colour", "int"},
    {"ShadowColor", 2330, "colour", "int"},
    {"MainTitle", 2105, "text", "text"},
    {"SubTitle", 2110, "text", "text"},
    {"Subsets", 2115, "i32", "int"},
    {"Points", 2120, "i32", "int"},
    {"DataPrecision", 2425, "eDataPrecision", "int"},
    {"AllowCustomization", 2165, "boolean", "int"},
    {"AllowExporting", 2170, "boolean", "int"},
    {"AllowMaximization", 2175, "boolean", "int"},
    {"AllowPopup", 2180, "boolean", "int"},
    {"AllowUserInterface", 2185, "eAllowUserInterface", "int"},
    {"FontSize", 2435, "eFontSize", "int"},
    {"MainTitleFont", 2445, "text", "text"},
    {"MainTitleBold", 2450, "boolean", "int"},
    {"MainTitleItalic", 2455, "boolean", "int"},
    {"MainTitleUnderline", 2460, "boolean", "int"},
    {"SubTitleFont", 2485, "text", "text"},
    {"SubTitleBold", 2490, "boolean", "int"},
    {"SubTitleItalic", 2495, "boolean", "int"},
    {"SubTitleUnderline", 2500, "boolean", "int"},
    {"LabelFont", 2525, "text", "text"},
    {"LabelBold", 2530, "boolean", "int"},
    {"LabelItalic", 2535, "boolean", "int"},
    {"LabelUnderline", 2540, "boolean", "int"},
    {"XAxisLabel", 3000, "text", "text"},
    {"YAxisLabel", 3005, "text", "text"},
    {"ScrollingSubsets", 3070, "i32", "int"},
    {"VBoundaryTypes", 3010, "eVBoundaryTypes", "int"},
    {"UpperBoundText", 3025, "text", "text"},
    {"LowerBoundText", 3030, "text", "text"},
    {"XAxisScaleControl", 3610, "eAxisScaleControl", "int"},
    {"YAxisScaleControl", 3045, "eAxisScaleControl", "int"},
    {"PlottingMethod", 3090, "ePlottingMethod", "int"},
    {"GridLineControl", 3100, "eGridLineControl", "int"},
    {"GridInFront", 3110, "boolean", "int"},
    {"NoScrollingSubsetControl", 3065, "boolean", "int"},
    {"GraphDataLabels", 3630, "boolean", "int"},
    {"DataShadows", 2240, "eDataShadows", "int"},
    {"MonoWithSymbols", 2145, "boolean", "int"},
    {"ThreeDDialogs", 2160, "boolean", "int"},
    {"DefOrientation", 2150, "eDefOrientation", "int"},
    {"ObjectType", 2100, "i32", "int"},
    {"ManualScaleControlY", 3050, "eManualScaleControl", "int"},
    {"ManualMinY", 3055, "f64", "real"},
    {"ManualMaxY", 3060, "f64", "real"},
    {"ManualScaleControlX", 3615, "eManualScaleControl", "int"},
    {"ManualMinX", 3620, "f64", "real"},
    {"ManualMaxX", 3625, "f64", "real"},
    {"XData", 2135, "f32 [subset, point]", "2-D"},
    {"YData", 2140, "f32 [subset, point]", "2-D"},
    {"ZData", 2900, "f32 [subset, point]", "2-D"},
    {"AllowSubsetHotSpots", 2600, "boolean", "int"},
    {"AllowGraphHotSpots", 3205, "boolean", "int"},
    {"AllowDataHotSpots", 3210, "boolean", "int"},
    {"AllowCoordPrompting", 3200, "boolean", "int"},
    {"MarkDataPoints", 3215, "boolean", "int"},
    {"SubsetColors", 2190, "colour [index]", "1-D"},
    {"RYAxisLabel", 3255, "text", "text"},
    {"RYAxisScaleControl", 3230, "eAxisScaleControl", "int"},
    {"ManualScaleControlRY", 3240, "eManualScaleControl", "int"},
    {"ManualMinRY", 3245, "f64", "real"},
    {"ManualMaxRY", 3250, "f64", "real"},
    {"AllowPlotCustomization", 3260, "boolean", "int"},
    {"AllowBubble", 3640, "boolean", "int"},
    {"AllowBestFitCurve", 3272, "boolean", "int"},
    {"AllowSpline", 3274, "boolean", "int"},
    {"NegativeFromXAxis", 3261, "boolean", "int"},
    {"ManualXAxisTicknLine", 3644, "boolean", "int"},
    {"ManualYAxisTicknLine", 3262, "boolean", "int"},
    {"ManualRYAxisTicknLine", 3265, "boolean", "int"},
    {"BubbleSize", 3641, "eBubbleSize", "int"},
    {"SpecificPlotMode", 3021, "eSpecificPlotMode", "int"},
    {"PointSize", 3269, "ePointSize", "int"},
    {"BestFitDegree", 3273, "eBestFitDegree", "int"},
    {"CurveGranularity", 3275, "eCurveGranularity", "int"},
    {"AllowDataLabels", 3642, "eAllowDataLabels", "int"},
    {"ManualXAxisTick", 3645, "f64", "real"},
    {"ManualXAxisLine", 3646, "f64", "real"},
    {"ManualYAxisTick", 3263, "f64", "real"},
    {"ManualYAxisLine", 3264, "f64", "real"},
    {"ManualRYAxisTick", 3266, "f64", "real"},
    {"ManualRYAxisLine", 3267, "f64", "real"},
    {"NullDataValueX", 3656, "f64", "real"},
    {"NullDataValueY", 3268, "f64", "real"},
    {"AllowLine", 3279, "boolean", "int"},
    {"AllowStick", 3648, "boolean", "int"},
    {"AllowBar", 3022, "boolean", "int"},
    {"AllowPoint", 3280, "boolean", "int"},
    {"AllowArea", 3254, "boolean", "int"},
    {"AllowBestFitLine", 3281, "boolean", "int"},
    {"AllowZooming", 3282, "eAllowZooming", "int"},
    {"ForceRightYAxis", 3286, "boolean", "int"},
    {"AllowPointsPlusLine", 3287, "boolean", "int"},
    {"AllowPointsPlusSpline", 3288, "boolean", "int"},
    {"SymbolFrequency", 3289, "eSymbolFrequency", "int"},
    {"ScrollingHorzZoom", 3652, "boolean", "int"},
    {"CursorMode", 2617, "eCursorMode", "int"},
    {"CursorPromptStyle", 2620, "eCursorPromptStyle", "int"},
    {"CursorPromptTracking", 2621, "boolean", "int"},
    {"MouseCursorControl", 2622, "boolean", "int"},
    {"ShowAnnotations", 3290, "boolean", "int"},
    {"AllowGraphAnnotHotSpots", 3229, "boolean", "int"},
    {"GraphAnnotationTextSize", 3242, "i32", "int"},
    {"AllowAnnotationControl", 2623, "boolean", "int"},
    {"AnnotationsInFront", 3208, "boolean", "int"},
    {"NoRandomPointsToExport", 3653, "boolean", "int"},
    {"CursorPageAmount", 3211, "i32", "int"},
    {"XAxisVertNumbering", 3654, "boolean", "int"},
    {"LineGapThreshold", 3212, "f64", "real"},
    {"ShowGraphAnnotations", 3223, "boolean", "int"},
    {"ShowXAxisAnnotations", 3224, "boolean", "int"},
    {"ShowYAxisAnnotations", 3226, "boolean", "int"},
    {"ShowHorzLineAnnotations", 3227, "boolean", "int"},
    {"ShowVertLineAnnotations", 3228, "boolean", "int"},
    {"AllowXAxisAnnotHotSpots", 3231, "boolean", "int"},
    {"AllowYAxisAnnotHotSpots", 3232, "boolean", "int"},
    {"AllowHorzLineAnnotHotSpots", 3233, "boolean", "int"},
    {"AllowVertLineAnnotHotSpots", 3234, "boolean", "int"},
    {"AxesAnnotationTextSize", 3243, "i32", "int"},
    {"LineAnnotationTextSize", 3244, "i32", "int"},
    {"ZoomInterfaceOnly", 3247, "eZoomInterfaceOnly", "int"},
    {"VertOrient90Degrees", 3257, "boolean", "int"},
    {"LogScaleExpLabels", 3009, "boolean", "int"},
    {"PlottingMethodII", 3011, "ePlottingMethodII", "int"},
    {"TXAxisLabel", 3667, "text", "text"},
    {"TXAxisScaleControl", 3662, "eAxisScaleControl", "int"},
    {"ManualScaleControlTX", 3664, "eManualScaleControl", "int"},
    {"ManualMinTX", 3665, "f64", "real"},
    {"ManualMaxTX", 3666, "f64", "real"},
    {"ManualTXAxisTicknLine", 3669, "boolean", "int"},
    {"ManualTXAxisTick", 3670, "f64", "real"},
    {"ManualTXAxisLine", 3671, "f64", "real"},
    {"ForceTopXAxis", 3672, "boolean", "int"},
    {"XAxisOnTop", 3673, "boolean", "int"},
    {"YAxisOnRight", 3026, "boolean", "int"},
    {"FocalRect", 2632, "boolean", "int"},
    {"FontSizeGlobalCntl", 2634, "f32", "real"},
    {"FontSizeTitleCntl", 2635, "f32", "real"},
    {"ShowYAxis", 3027, "eShowAxis", "int"},
    {"ShowRYAxis", 3028, "eShowAxis", "int"},
    {"ShowXAxis", 3029, "eShowAxis", "int"},
    {"ShowTXAxis", 3676, "eShowAxis", "int"},
    {"GridStyle", 3032, "eGridStyle", "int"},
    {"InvertedYAxis", 3033, "boolean", "int"},
    {"InvertedRYAxis", 3034, "boolean", "int"},
    {"InvertedXAxis", 3674, "boolean", "int"},
    {"InvertedTXAxis", 3675, "boolean", "int"},
    {"YAxisColor", 3036, "colour", "int"},
    {"RYAxisColor", 3037, "colour", "int"},
    {"XAxisColor", 3038, "colour", "int"},
    {"TXAxisColor", 3677, "colour", "int"},
    {"FontSizeLegendCntl", 3042, "f32", "real"},
    {"YAxisLongTicks", 3043, "boolean", "int"},
    {"RYAxisLongTicks", 3044, "boolean", "int"},
    {"XAxisLongTicks", 3078, "boolean", "int"},
    {"TXAxisLongTicks", 3079, "boolean", "int"},
    {"MultiAxesSeparators", 3046, "eMultiAxesSeparators", "int"},
    {"AllowOleExport", 2638, "boolean", "int"},
    {"CacheBmp", 2574, "boolean", "int"},
    {"NoCustomParms", 2921, "boolean", "int"},
    {"NoHelp", 2922, "boolean", "int"},
    {"AllowTitleHotSpots", 2924, "boolean", "int"},
    {"AllowSubTitleHotSpots", 2925, "boolean", "int"},
    {"AllowBottomTitleHotSpots", 2926, "boolean", "int"},
    {"AllowJpegOutput", 2928, "boolean", "int"},
    {"HelpFileName", 2923, "text", "text"},
    {"DataHotSpotLimit", 3251, "i32", "int"},
    {"HourGlassThreshold", 3252, "i32", "int"},
    {"NoHiddenLinesInArea", 3061, "boolean", "int"},
    {"SpecificPlotModeColor", 3062, "boolean", "int"},
    {"LogicalLimit", 3064, "i32", "int"},
    {"NullDataGaps", 3066, "boolean", "int"},
    {"AllowStep", 3067, "boolean", "int"},
    {"ScrollingVertZoom", 3069, "boolean", "int"},
    {"AxisFormatY", 3071, "text", "text"},
    {"AxisFormatRY", 3072, "text", "text"},
    {"ZoomMinRY", 3073, "f64", "real"},
    {"ZoomMaxRY", 3074, "f64", "real"},
    {"ThreeDThreshold", 3076, "i32", "int"},
    {"HotSpotSize", 3081, "eHotSpotSize", "int"},
    {"AllowAxisLabelHotSpots", 3083, "boolean", "int"},
    {"AllowAxisHotSpots", 3084, "boolean", "int"},
    {"BestFitFix", 3087, "boolean", "int"},
    {"BoxPlotColor", 3088, "colour (u32)", "int"},
    {"AllowRibbon", 3091, "boolean", "int"},
    {"SpecialScalingY", 3093, "eSpecialScaling", "int"},
    {"SpecialScalingRY", 3094, "eSpecialScaling", "int"},
    {"LogTickThreshold", 3101, "i32", "int"},
    {"AutoMinMaxPadding", 3063, "i32", "int"},
    {"LegendLocation", 3082, "eLegendLocation", "int"},
    {"NoGridLineMultiples", 3092, "boolean", "int"},
    {"StartTime", 3098, "f64", "real"},
    {"EndTime", 3099, "f64", "real"},
    {"AxisFormatX", 3678, "text", "text"},
    {"AxisFormatTX", 3679, "text", "text"},
    {"AllowContourLines", 3680, "boolean", "int"},
    {"AllowContourColors", 3681, "boolean", "int"},
    {"ManualMinZ", 3682, "f64", "real"},
    {"ManualMaxZ", 3683, "f64", "real"},
    {"ManualScaleControlZ", 3684, "eManualScaleControl", "int"},
    {"ManualZAxisLine", 3685, "f64", "real"},
    {"ContourLineLabelDensity", 3686, "i32", "int"},
    {"SpecialDateTimeMode", 3687, "boolean", "int"},
    {"MaxDataPrecision", 2431, "i32", "int"},
    {"AllowPage1", 2930, "boolean", "int"},
    {"AllowPage2", 2931, "boolean", "int"},
    {"AllowSubsetsPage", 2932, "boolean", "int"},
    {"AllowFontPage", 2934, "boolean", "int"},
    {"AllowColorPage", 2935, "boolean", "int"},
    {"AllowStylePage", 2936, "boolean", "int"},
    {"AllowAxisPage", 2937, "boolean", "int"},
    {"MinimumPointSize", 3102, "eMinimumPointSize", "int"},
    {"ImageAdjustLeft", 2982, "i32", "int"},
    {"ImageAdjustRight", 2983, "i32", "int"},
    {"ImageAdjustTop", 2984, "i32", "int"},
    {"ImageAdjustBottom", 2985, "i32", "int"},
    {"ModalDialogs", 2978, "boolean", "int"},
    {"ModelessOnTop", 2979, "boolean", "int"},
    {"ModelessAutoClose", 2980, "boolean", "int"},
    {"TickStyle", 3158, "eTickStyle", "int"},
    {"TickColor", 3159, "colour (u32)", "int"},
    {"ZoomStyle", 3154, "eZoomStyle", "int"},
    {"SimpleLineLegend", 2973, "boolean", "int"},
    {"SimplePointLegend", 2974, "boolean", "int"},
    {"BorderTypes", 2943, "eTABorders", "int"},
    {"AllowGridNumberHotSpotsY", 3122, "boolean", "int"},
    {"AllowGridNumberHotSpotsX", 3692, "boolean", "int"},
    {"BarBorderColor", 3116, "colour (u32)", "int"},
    {"HatchBackColor", 2941, "colour (u32)", "int"},
    {"FixedFonts", 2938, "boolean", "int"},
    {"ShowTickMarkY", 3106, "eShowTickMarks", "int"},
    {"ShowTickMarkRY", 3107, "eShowTickMarks", "int"},
    {"ShowTickMarkX", 3108, "eShowTickMarks", "int"},
    {"ShowTickMarkTX", 3689, "eShowTickMarks", "int"},
    {"FontSizeMSCntl", 2945, "f32", "real"},
    {"FontSizeMBCntl", 2946, "f32", "real"},
    {"FontSizeGNCntl", 2947, "f32", "real"},
    {"FontSizeCPCntl", 2948, "f32", "real"},
    {"FontSizeALCntl", 2949, "f32", "real"},
    {"GridAspect", 3124, "f32", "real"},
    {"Painting", 2916, "boolean", "int"},
    {"BestFitCoeffs", 3058, "f64 [index]", "1-D"},
    {"DialogResult", 2981, "i32", "int"},
    {"TALocation", 2961, "eTALocation", "int"},
    {"ContourStyleLegend", 3690, "boolean", "int"},
    {"GridHotSpotValue", 3123, "f64 [index]", "1-D"},
    {"BitmapGradientMode", 2703, "boolean", "int"},
    {"QuickStyle", 2672, "eQuickStyle", "int"},
    {"ShowLegend", 2666, "boolean", "int"},
    {"DeskGradientStart", 2687, "colour (u32)", "int"},
    {"DeskGradientEnd", 2688, "colour (u32)", "int"},
    {"DeskGradientStyle", 2689, "eGradientStyle", "int"},
    {"DeskBmpFilename", 2690, "text", "text"},
    {"DeskBmpStyle", 2691, "eBitmapStyle", "int"},
    {"GraphGradientStart", 2692, "colour (u32)", "int"},
    {"GraphGradientEnd", 2693, "colour (u32)", "int"},
    {"GraphGradientStyle", 2694, "eGradientStyle", "int"},
    {"GraphBmpFilename", 2695, "text", "text"},
    {"GraphBmpStyle", 2696, "eBitmapStyle", "int"},
    {"PngIsTransparent", 2683, "boolean", "int"},
    {"PngTransparentColor", 2684, "colour (u32)", "int"},
    {"PngIsInterlaced", 2685, "boolean", "int"},
    {"PrintStyleControl", 2705, "ePrintStyleControl", "int"},
    {"RenderEngine", 2153, "eRenderEngine", "int"},
    {"FilterOn", 2034, "boolean", "int"},
    {"ZoomWindowShowing", 3385, "boolean", "int"},
    {"SubsetShades", 2195, "", ""},
    {"CustomGridNumbersTX", 3695, "", ""},
    {"ZoomMaxTX", 3698, "", ""},
    {"SBCode", 2106, "", ""},
    {"MaximumPointSize", 1901, "", ""},
    {"SpecificPlotModeBorder", 3459, "", ""},
    {"ViewingStyleMenu", 2640, "", ""},
    {"TextShadows", 2122, "", ""},
    {"CustomMenuState", 2668, "", ""},
    {"CustomMenuText", 2670, "", ""},
    {"ExportTypeDef", 2108, "", ""},
    {"GraphAnnotationGradientColor", 1917, "", ""},
    {"GraphAnnotationFontSize", 3188, "", ""},
    {"PedoXDataII", 2006, "", ""},
    {"PedoXData", 2005, "", ""},
};

// Each enumeration with its number of values and the properties of its type.
struct DocumentedEnum {
    const char* type;
    size_t values;
    const char* properties;
};

const DocumentedEnum kDocumentedEnums[] = {
    {"eViewingStyle", 3, "ViewingStyle"},
    {"eDataPrecision", 8, "DataPrecision"},
    {"eFontSize", 3, "FontSize"},
    {"eVBoundaryTypes", 4, "VBoundaryTypes"},
    {"eAxisScaleControl", 3, "XAxisScaleControl YAxisScaleControl RYAxisScaleControl TXAxisScaleControl"},
    {"ePlottingMethod", 24, "PlottingMethod"},
    {"eGridLineControl", 4, "GridLineControl"},
    {"eDefOrientation", 3, "DefOrientation"},
    {"eManualScaleControl", 4,
     "ManualScaleControlY ManualScaleControlX ManualScaleControlRY "
     "ManualScaleControlTX ManualScaleControlZ"},
    {"eBubbleSize", 3, "BubbleSize"},
    {"eSpecificPlotMode", 6, "SpecificPlotMode"},
    {"ePointSize", 4, "PointSize"},
    {"eBestFitDegree", 3, "BestFitDegree"},
    {"eCurveGranularity", 3, "CurveGranularity"},
    {"eAllowDataLabels", 4, "AllowDataLabels"},
    {"eAllowZooming", 4, "AllowZooming"},
    {"eSymbolFrequency", 10, "SymbolFrequency"},
    {"ePEactions", 25, ""},
    {"eCursorMode", 8, "CursorMode"},
    {"eCursorPromptStyle", 4, "CursorPromptStyle"},
    {"eZoomInterfaceOnly", 3, "ZoomInterfaceOnly"},
    {"eDateTimeMode", 3, "DateTimeMode"},
    {"ePlottingMethodII", 9, "PlottingMethodII"},
    {"eShowAxis", 6, "ShowYAxis ShowRYAxis ShowXAxis ShowTXAxis"},
    {"eGridStyle", 5, "GridStyle"},
    {"eMultiAxesSeparators", 5, "MultiAxesSeparators"},
    {"eLegendLocation", 4, "LegendLocation"},
    {"eSpecialScaling", 2, "SpecialScalingY SpecialScalingRY"},
    {"eHotSpotSize", 3, "HotSpotSize"},
    {"eDataShadows", 3, "DataShadows"},
    {"eAllowUserInterface", 4, "AllowUserInterface"},
    {"eMinimumPointSize", 6,
     "MinimumPointSize GraphAnnotMinSymbolSize MaximumMarkerSize MaximumSymbolSize "
     "MaximumPointSize"},
    {"eTickStyle", 6, "TickStyle"},
    {"eZoomStyle", 2, "ZoomStyle"},
    {"eCursorPromptLocation", 2, "CursorPromptLocation"},
    {"eLegendStyle", 5, "LegendStyle"},
    {"eMultiAxisStyle", 2, "MultiAxisStyle"},
    {"eTAHeaderOrientation", 3, "TAHeaderOrientation"},
    {"eTALocation", 34, "TALocation"},
    {"eTABorders", 4, "TABorder BorderTypes"},
    {"eTAAxisLocation", 8, "TAAxisLocation"},
    {"eShowTickMarks", 3, "ShowTickMarkY ShowTickMarkRY ShowTickMarkX ShowTickMarkTX"},
    {"eMenuControl", 3,
     "ViewingStyleMenu FontSizeMenu DataPrecisionMenu DataShadowMenu MaximizeMenu "
     "CustomizeDialogMenu ExportDialogMenu HelpMenu BorderTypeMenu ShowLegendMenu "
     "LegendLocationMenu ShowTableAnnotationsMenu MultiAxisStyleMenu FixedFontMenu "
     "GridLineMenu PlotMethodMenu GridInFrontMenu TreatComparisonsMenu "
     "MarkDataPointsMenu ShowAnnotationsMenu UndoZoomMenu IncludeDataLabelsMenu "
     "BitmapGradientMenu LongYAxisTickMenu LongXAxisTickMenu QuickStyleMenu "
     "GridBandsMenu GridBoldMenu"},
    {"eCustomMenu", 3, "CustomMenu"},
    {"eCustomMenuState", 2, "CustomMenuState"},
    {"eGradientStyle", 16, "DeskGradientStyle GraphGradientStyle ZoomWindowGradientStyle"},
    {"eBitmapStyle", 10, "DeskBmpStyle GraphBmpStyle ZoomWindowBmpStyle"},
    {"eHideIntersectingText", 6, "HideIntersectingText"},
    {"eQuickStyle", 13, "QuickStyle"},
    {"eTAJustification", 3, "TAJustification"},
    {"eCustomMenuLocation", 4, "CustomMenuLocation"},
    {"eHatchType", 6, "SubsetHatch PointHatch"},
    {"eYearMonthDayPrompt", 2, "YearMonthDayPrompt"},
    {"eTimeLabelType", 3, "TimeLabelType"},
    {"eDayLabelType", 4, "DayLabelType"},
    {"eMonthLabelType", 3, "MonthLabelType"},
    {"eYearLabelType", 3, "YearLabelType"},
    {"ePrintStyleControl", 3, "PrintStyleControl"},
    {"eExportTypeDef", 5, "ExportTypeDef"},
    {"eExportDestDef", 3, "ExportDestDef"},
    {"eExportSizeDef", 4, "ExportSizeDef"},
    {"eGraphAnnotMoveable", 2, "GraphAnnotMoveable"},
    {"eMouseWheelFunction", 3, "MouseWheelFunction"},
    {"eTextShadows", 3, "TextShadows"},
    {"eRenderEngine", 4, "RenderEngine"},
    {"eAxisBorderType", 8, "AxisBorderType"},
    {"eTableGridLines", 4, ""},
    {"eTAMoveable", 3, "TAMoveable"},
    {"eAnnotationInFront", 4, "HorzLineAnnotationInFront VertLineAnnotationInFront GraphAnnotationInFront"},
    {"eAxisNumericFormat", 3, "AxisNumericFormatY AxisNumericFormatRY AxisNumericFormatX AxisNumericFormatTX"},
    {"eShowMargins", 3, "ShowMargins"},
    {"eZoomLimits", 6, "ZoomLimits"},
    {"ePrintTechnology", 2, "PrintTechnology"},
    {"eTextRenderingHint", 6, "TextRenderingHint"},
    {"eEmfType", 4, "EmfType"},
    {"eEmfDC", 3, "EmfDC"},
    {"eFilter2D", 7, "Filter2D"},
    {"eSequentialData", 3, "SequentialDataY SequentialDataX"},
    {"eForceGridLines", 3, "ForceGridLinesTX ForceGridLinesX ForceGridLinesRY ForceGridLinesY"},
    {"eSpecificPlotModeGradient", 3, "SpecificPlotModeGradient"},
    {"eBevelLighting", 3,
     "SplineBevelLighting BarBevelLighting AreaStackedBevelLighting AreaBevelLighting "
     "TABevelLighting GraphAnnotationBevelLighting"},
    {"eGradientBoundary", 2,
     "AreaStackedGradientBoundary SplineGradientBoundary AreaGradientBoundary "
     "BarGradientBoundary TAGradientBoundary SubsetGradientBoundary "
     "GraphAnnotationGradientBoundary"},
    {"eBevelStyle", 7,
     "AreaBevelStyle AreaStackedBevelStyle BarBevelStyle TABevelStyle "
     "GraphAnnotationBevelStyle"},
    {"ePlotGradientStyle", 17,
     "SplineGradientStyle AreaGradientStyle AreaStackedGradientStyle BarGradientStyle "
     "TAGradientStyle SubsetGradientStyle GraphAnnotationGradientStyle"},
    {"eSplineBevelStyle", 4, "SplineBevelStyle"},
    {"eBubbleGradientStyle", 3, "BubbleGradientStyle"},
    {"eZoomWindowBorder", 3, "ZoomWindowBorder"},
    {"eAnnotationZoomWindow", 3,
     "XAxisAnnotationZoom VertLineAnnotationZoom HorzLineAnnotationZoom "
     "GraphAnnotationZoom"},
    {"eAnnotationHotSpot", 4, ""},
    {"eZoomWindowPlottingMethods", 3, "ZoomWindowPlottingMethods"},
    {"TScrollCode", 9, ""},
};

constexpr const char* kRedrawnGroup3 =
    "NoCustomParms NoHelp AllowTitleHotSpots AllowSubTitleHotSpots AllowBottomTitleHotSpots "
    "AllowJpegOutput HelpFileName NoHiddenLinesInArea SpecificPlotModeColor LogicalLimit "
    "NullDataGaps ScrollingVertZoom AxisFormatY AxisFormatRY ThreeDThreshold HotSpotSize "
    "AllowAxisLabelHotSpots AllowAxisHotSpots BestFitFix BoxPlotColor AllowRibbon "
    "SpecialScalingY SpecialScalingRY LogTickThreshold AutoMinMaxPadding LegendLocation "
    "NoGridLineMultiples AxisFormatX AxisFormatTX AllowContourLines AllowContourColors "
    "ManualMinZ ManualMaxZ ManualScaleControlZ ManualZAxisLine ContourLineLabelDensity "
    "SpecialDateTimeMode MaxDataPrecision MinimumPointSize ImageAdjustLeft ImageAdjustRight "
    "ImageAdjustTop ImageAdjustBottom TickStyle TickColor LegendStyle SimpleLineLegend "
    "SimplePointLegend BorderTypes BarBorderColor HatchBackColor FixedFonts "
    "ContourStyleLegend ShowTickMarkY ShowTickMarkRY ShowTickMarkX ShowTickMarkTX "
    "FontSizeMSCntl FontSizeMBCntl FontSizeGNCntl FontSizeALCntl GridAspect LeftEdgeSpacing "
    "RightEdgeSpacing AxisNumberSpacing";
constexpr const char* kRedrawnGroup4 =
    "ShowLegend BitmapGradientMode DeskGradientStart DeskGradientEnd DeskGradientStyle "
    "DeskBmpFilename DeskBmpStyle GraphGradientStart GraphGradientEnd GraphGradientStyle "
    "GraphBmpFilename GraphBmpStyle QuickStyle";
constexpr const char* kPublicOnlyGroup1 =
    "TreatCompsAsNormal ObjectType ScaleForXData ScaleForYData ComparisonSubsets "
    "RYAxisComparisonSubsets ScaleForRYData";
constexpr const char* kPublicOnlyGroup2 =
    "CursorSubset CursorPoint ZoomMode ZoomMinX ZoomMaxX ZoomMinY ZoomMaxY VertScrollPos "
    "HorzScrollPos AllowDebugOutput WorkingAxis UsingXDataII UsingYDataII DateTimeMode "
    "TXAxisComparisonSubsets ScaleForTXData SubsetByPoint ZoomMinAxis ZoomMaxAxis "
    "AutoScaleData ArrowCursor HandCursor ZoomCursor NoDropCursor Custom CacheBmp";
constexpr const char* kPublishedGroup3 =
    "NoCustomParms NoHelp AllowTitleHotSpots AllowSubTitleHotSpots AllowBottomTitleHotSpots "
    "AllowJpegOutput HelpFileName DataHotSpotLimit HourGlassThreshold NoHiddenLinesInArea "
    "SpecificPlotModeColor LogicalLimit NullDataGaps AllowStep ScrollingVertZoom AxisFormatY "
    "AxisFormatRY ZoomMinRY ZoomMaxRY ThreeDThreshold HotSpotSize AllowAxisLabelHotSpots "
    "AllowAxisHotSpots BestFitFix BoxPlotColor AllowRibbon SpecialScalingY SpecialScalingRY "
    "LogTickThreshold AutoMinMaxPadding LegendLocation NoGridLineMultiples StartTime EndTime "
    "AxisFormatX AxisFormatTX AllowContourLines AllowContourColors ManualMinZ ManualMaxZ "
    "ManualScaleControlZ ManualZAxisLine ContourLineLabelDensity SpecialDateTimeMode "
    "MaxDataPrecision AllowPage1 AllowPage2 AllowSubsetsPage AllowFontPage AllowColorPage "
    "AllowStylePage AllowAxisPage MinimumPointSize ImageAdjustLeft ImageAdjustRight "
    "ImageAdjustTop ImageAdjustBottom ModalDialogs ModelessOnTop ModelessAutoClose TickStyle "
    "TickColor ZoomStyle SimpleLineLegend SimplePointLegend BorderTypes "
    "AllowGridNumberHotSpotsY AllowGridNumberHotSpotsX BarBorderColor HatchBackColor "
    "FixedFonts ShowTickMarkY ShowTickMarkRY ShowTickMarkX ShowTickMarkTX FontSizeMSCntl "
    "FontSizeMBCntl FontSizeGNCntl FontSizeCPCntl FontSizeALCntl GridAspect";
constexpr const char* kPublishedGroup4 =
    "BitmapGradientMode QuickStyle ShowLegend DeskGradientStart DeskGradientEnd "
    "DeskGradientStyle DeskBmpFilename DeskBmpStyle GraphGradientStart GraphGradientEnd "
    "GraphGradientStyle GraphBmpFilename GraphBmpStyle PngIsTransparent PngTransparentColor "
    "PngIsInterlaced PrintStyleControl";

struct Group {
    int number;
    size_t count;
    size_t published;
    const char* first;
    const char* last;
    int lowId;  // the lowest and highest id of the group, each documented with its property
    const char* lowName;
    int highId;
    const char* highName;
};

const Group kGroups[] = {
    {1, 115, 98, "ViewingStyle", "SymbolFrequency", 2100, "ObjectType", 3656, "NullDataValueX"},
    {2, 129, 68, "ScrollingHorzZoom", "CacheBmp", 2195, "SubsetShades", 3677, "TXAxisColor"},
    {3, 155, 81, "Painting", "GridHotSpotValue", 2431, "MaxDataPrecision", 3695, "CustomGridNumbersTX"},
    {4, 91, 17, "ViewingStyleMenu", "TextShadows", 2106, "SBCode", 3698, "ZoomMaxTX"},
    {5, 179, 0, "RenderEngine", "GraphAnnotationGradientColor", 1901, "MaximumPointSize", 3459,
     "SpecificPlotModeBorder"},
};

std::string Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string_view::npos) j = text.size();
        if (j > i) out.emplace_back(text.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

struct ListedName {
    std::string name;
    std::string type;  // from the brackets, "" when none
    bool readOnly = false;
};

// "A, B (f64, read only), C (read only)": commas inside brackets belong to the brackets.
std::vector<ListedName> ParseList(std::string_view text) {
    std::vector<ListedName> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        int depth = 0;
        while (end < text.size() && (text[end] != ',' || depth > 0)) {
            depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            ++end;
        }
        std::string item = Trim(text.substr(i, end - i));
        ListedName n;
        const size_t open = item.find('(');
        n.name = Trim(item.substr(0, open));
        if (open != std::string::npos) {
            std::string inner = item.substr(open + 1, item.find(')') - open - 1);
            if (const size_t ro = inner.find("read only"); ro != std::string::npos) {
                n.readOnly = true;
                inner = Trim(inner.substr(0, ro));
                if (!inner.empty() && inner.back() == ',') inner.pop_back();
            }
            n.type = Trim(inner);
        }
        out.push_back(n);
        i = end + 1;
    }
    return out;
}

// A documented value type against the table's: "boolean", "colour (u32)", "eHatchType",
// "f32 [subset, point]", ...
void ExpectType(const PropertyInfo& p, std::string type) {
    if (const size_t bracket = type.find(" ["); bracket != std::string::npos) type = type.substr(0, bracket);
    if (type == "colour (u32)") type = "colour";
    static const std::map<std::string, std::pair<PropType, std::string>> kTypes = {
        {"boolean", {PropType::Bool, "bool"}},     {"i32", {PropType::I32, "int32_t"}},
        {"colour", {PropType::Color, "uint32_t"}}, {"f32", {PropType::F32, "float"}},
        {"f64", {PropType::F64, "double"}},        {"text", {PropType::Text, "std::u16string"}},
    };
    if (auto it = kTypes.find(type); it != kTypes.end()) {
        EXPECT_EQ(p.type, it->second.first) << p.name << " documented " << type;
        EXPECT_EQ(std::string(p.valueTypeName), it->second.second) << p.name;
    } else {
        ASSERT_EQ(type.front(), 'e') << p.name << " has an unknown documented type " << type;
        EXPECT_EQ(p.type, PropType::Enum) << p.name;
        EXPECT_EQ(std::string(p.valueTypeName), type) << p.name;
    }
}

PropKind KindOf(const std::string& word) {
    static const std::map<std::string, PropKind> kKinds = {{"int", PropKind::Int},
                                                           {"real", PropKind::Real},
                                                           {"text", PropKind::Text},
                                                           {"1-D", PropKind::Item},
                                                           {"2-D", PropKind::Cell}};
    return kKinds.at(word);
}

size_t IndexOf(const PropertyInfo* p) { return static_cast<size_t>(p - AllProperties().data()); }

std::set<std::string> NameSet(const char* text) {
    auto w = Words(text);
    return {w.begin(), w.end()};
}

std::set<std::string> NamesWhere(int group, bool (*pred)(const PropertyInfo&)) {
    std::set<std::string> out;
    for (const PropertyInfo& p : AllProperties())
        if (p.group == group && pred(p)) out.insert(p.name);
    return out;
}

}  // namespace

TEST(PropertyTable, CountsIdsAndGroups) {
    const auto all = AllProperties();
    ASSERT_EQ(all.size(), 669u);
    std::set<int> ids;
    std::set<std::string> names;
    for (const PropertyInfo& p : all) {
        EXPECT_GE(p.id, 1901) << p.name;
        EXPECT_LE(p.id, 3698) << p.name;
        EXPECT_TRUE(ids.insert(p.id).second) << "id " << p.id << " twice";
        EXPECT_TRUE(names.insert(p.name).second) << p.name << " twice";
        for (int own : kEngineOwnIds) EXPECT_NE(p.id, own) << p.name << " takes an id the engine keeps for itself";
    }
    size_t published = 0;
    int lastGroup = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i].group, lastGroup) << "groups interleave at " << all[i].name;
        lastGroup = all[i].group;
        published += all[i].published ? 1 : 0;
    }
    EXPECT_EQ(published, 264u);

    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.number);
        std::vector<const PropertyInfo*> members;
        for (const PropertyInfo& p : all)
            if (p.group == g.number) members.push_back(&p);
        ASSERT_EQ(members.size(), g.count);
        EXPECT_STREQ(members.front()->name, g.first);
        EXPECT_STREQ(members.back()->name, g.last);
        EXPECT_EQ(std::count_if(members.begin(), members.end(), [](auto* p) { return p->published; }),
                  static_cast<long>(g.published));
        auto [lo, hi] =
            std::minmax_element(members.begin(), members.end(), [](auto* a, auto* b) { return a->id < b->id; });
        EXPECT_EQ((*lo)->id, g.lowId);
        EXPECT_STREQ((*lo)->name, g.lowName);
        EXPECT_EQ((*hi)->id, g.highId);
        EXPECT_STREQ((*hi)->name, g.highName);
    }
}

TEST(PropertyTable, LookupByIdAndName) {
    for (const PropertyInfo& p : AllProperties()) {
        EXPECT_EQ(FindProperty(p.id), &p);
        EXPECT_EQ(FindPropertyByName(p.name), &p);
    }
    for (int id : {0, -1, 1900, 3699, 100000}) EXPECT_EQ(FindProperty(id), nullptr) << id;
    for (int own : kEngineOwnIds) EXPECT_EQ(FindProperty(own), nullptr) << own;
    EXPECT_EQ(FindPropertyByName("hObject"), nullptr);  // the control's own, not the engine's
    EXPECT_EQ(FindPropertyByName("PEactions"), nullptr);
    EXPECT_EQ(FindPropertyByName("viewingstyle"), nullptr);
}

TEST(PropertyTable, DocumentedIdsTypesAndKinds) {
    for (const DocumentedId& d : kDocumentedIds) {
        SCOPED_TRACE(d.name);
        const PropertyInfo* p = FindPropertyByName(d.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id, d.id);
        if (*d.valueType) ExpectType(*p, d.valueType);
        if (*d.kind) {
            EXPECT_EQ(p->kind, KindOf(d.kind));
        }
    }
}

// Every property sits in exactly one documented list, with that list's kind, type, redraw and
// read-only flags, and each list keeps the table's declaration order.
TEST(PropertyTable, DocumentedListsByKind) {
    std::set<std::string> listed;
    for (const DocumentedList& list : kDocumentedLists) {
        const auto header = Words(list.header);
        SCOPED_TRACE(std::to_string(list.group) + " " + list.header);
        const PropKind kind = KindOf(header[0]);
        const bool redrawn = std::count(header.begin(), header.end(), "redrawn") > 0;
        const bool readOnlyList = std::count(header.begin(), header.end(), "readonly") > 0;
        std::string subType = header.size() > 1 && header[1] != "redrawn" && header[1] != "readonly" ? header[1] : "";
        const bool enumList = subType == "enum";
        if (enumList) subType.clear();
        size_t previous = 0;
        bool firstOfList = true;
        for (const ListedName& n : ParseList(list.names)) {
            SCOPED_TRACE(n.name);
            const PropertyInfo* p = FindPropertyByName(n.name);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(listed.insert(n.name).second) << "listed twice";
            EXPECT_EQ(p->group, list.group);
            EXPECT_EQ(p->kind, kind);
            EXPECT_EQ(p->readOnly, n.readOnly || readOnlyList);
            if (list.group <= 2) {
                EXPECT_EQ(p->redraw, redrawn);
            }
            if (!n.type.empty())
                ExpectType(*p, n.type);
            else if (!subType.empty())
                ExpectType(*p, subType);
            else if (kind == PropKind::Text)
                ExpectType(*p, "text");
            else if (enumList) {
                EXPECT_EQ(p->type, PropType::Enum);
            }
            EXPECT_TRUE(firstOfList || IndexOf(p) > previous) << "out of declaration order";
            previous = IndexOf(p);
            firstOfList = false;
        }
    }
    EXPECT_EQ(listed.size(), AllProperties().size());
}

TEST(PropertyTable, ReadOnlyPublishedAndRedrawn) {
    std::set<std::string> readOnly;
    for (const PropertyInfo& p : AllProperties())
        if (p.readOnly) readOnly.insert(p.name);
    EXPECT_EQ(readOnly, (std::set<std::string>{"ObjectType", "Painting", "DialogResult", "BestFitCoeffs", "FilterOn",
                                               "ZoomWindowShowing"}));

    // Groups 1 and 2: everything is published but the indexed properties and a named few.
    for (auto [group, publicOnly] : {std::pair{1, kPublicOnlyGroup1}, std::pair{2, kPublicOnlyGroup2}}) {
        const auto exceptions = NameSet(publicOnly);
        for (const PropertyInfo& p : AllProperties()) {
            if (p.group != group) continue;
            const bool indexed = p.kind == PropKind::Item || p.kind == PropKind::Cell;
            EXPECT_EQ(p.published, !indexed && !exceptions.count(p.name)) << p.name;
        }
    }
    EXPECT_EQ(NamesWhere(3, [](const PropertyInfo& p) { return p.published; }), NameSet(kPublishedGroup3));
    EXPECT_EQ(NamesWhere(4, [](const PropertyInfo& p) { return p.published; }), NameSet(kPublishedGroup4));
    EXPECT_TRUE(NamesWhere(5, [](const PropertyInfo& p) { return p.published; }).empty());

    // A form stores the published properties of group 3 in their declaration order.
    size_t previous = 0;
    for (const std::string& name : Words(kPublishedGroup3)) {
        const PropertyInfo* p = FindPropertyByName(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_GT(IndexOf(p), previous) << name;
        previous = IndexOf(p);
    }

    EXPECT_EQ(NamesWhere(3, [](const PropertyInfo& p) { return p.redraw; }), NameSet(kRedrawnGroup3));
    EXPECT_EQ(NamesWhere(4, [](const PropertyInfo& p) { return p.redraw; }), NameSet(kRedrawnGroup4));
    EXPECT_TRUE(NamesWhere(5, [](const PropertyInfo& p) { return p.redraw; }).empty());
    for (const PropertyInfo& p : AllProperties()) {
        if (p.kind == PropKind::Item || p.kind == PropKind::Cell) {
            EXPECT_FALSE(p.redraw) << p.name;
        }
    }
}

TEST(PropertyTable, TranslatorsAndWidths) {
    std::map<std::string, PropTranslator> translated;
    for (const PropertyInfo& p : AllProperties())
        if (p.translator != PropTranslator::None) translated[p.name] = p.translator;
    EXPECT_EQ(translated, (std::map<std::string, PropTranslator>{{"PlottingMethod", PropTranslator::PlottingMethod},
                                                                 {"PlottingMethodII", PropTranslator::PlottingMethodII},
                                                                 {"TALocation", PropTranslator::TALocation},
                                                                 {"BestFitCoeffs", PropTranslator::PairIndex}}));
    EXPECT_EQ(ValueSize(PropType::F32), 4);
    EXPECT_EQ(ValueSize(PropType::F64), 8);
    EXPECT_EQ(ValueSize(PropType::Bool), 4);
    EXPECT_EQ(ValueSize(PropType::Enum), 4);
    EXPECT_EQ(ValueSize(PropType::Color), 4);
}

TEST(PropertyTable, EnumerationTypesOfProperties) {
    ASSERT_EQ(std::size(kDocumentedEnums), 91u);
    ASSERT_EQ(EnumTypeNames().size(), 91u);
    std::map<std::string, std::string> documentedType;
    for (size_t i = 0; i < std::size(kDocumentedEnums); ++i) {
        const DocumentedEnum& e = kDocumentedEnums[i];
        SCOPED_TRACE(e.type);
        EXPECT_EQ(EnumTypeNames()[i], e.type);
        EXPECT_EQ(EnumValueNames(e.type).size(), e.values);
        for (const std::string& name : Words(e.properties)) {
            const PropertyInfo* p = FindPropertyByName(name);
            ASSERT_NE(p, nullptr) << name;
            EXPECT_EQ(p->type, PropType::Enum) << name;
            EXPECT_STREQ(p->valueTypeName, e.type) << name;
            documentedType[name] = e.type;
        }
    }
    for (const PropertyInfo& p : AllProperties()) {
        if (p.type == PropType::Enum) {
            EXPECT_EQ(documentedType[p.name], p.valueTypeName) << p.name;
        }
    }
}
