#pragma once
#include <cstdint>

// The chart control's enumerations. A form description stores an enumerated property by its value
// name, so the names (misspellings included) are part of the stored format and must not be
// corrected. Values run from 0 in the order listed; every type is one byte wide.
enum eViewingStyle : uint8_t { sgColor, sgMonochrome, sgMonoPlusSymbols };
enum eDataPrecision : uint8_t {
    sgNoDecimals, sgOneDecimal, sgTwoDecimals, sgThreeDecimals, sgFourDecimals, sgFiveDecimals, sgSixDecimals,
    sgSevenDecimals
};
enum eFontSize : uint8_t { sgLarge, sgMedium, sgSmall };
enum eVBoundaryTypes : uint8_t { sgNone, sgUpper, sgLower, sgUpperPlusLower };
enum eAxisScaleControl : uint8_t { sgAuto, sgLinear, sgLog };
enum ePlottingMethod : uint8_t {
    sgLine, sgPoint, sgStick, sgPointsPlusBFL, sgPointsPlusBFC, sgPointsPlusSpline, sgSpline, sgBubble,
    sgPointsPlusLine, sgArea, sgBar, sgSpecificPlotMode, sgStep, sgRibbon, sgContourLines, sgContourColors,
    sgAreaStacked, sgAreaStackedPercent, sgBarStacked, sgBarStackedPercent, LineStacked, LineStackedPercent,
    sgSplineArea, sgSplineRibbon
};
enum eGridLineControl : uint8_t { sgYPlusXAxis, sgYAxis, sgXAxis, sgNoGrid };
enum eDefOrientation : uint8_t { sgDriverDefault, sgLandscape, sgPortrait };
enum eManualScaleControl : uint8_t { sgAutoScale, sgManualMin, sgManualMax, sgManualMinAndMax };
enum eBubbleSize : uint8_t { sgSmallBubbles, sgMediumBubbles, sgLargeBubbles };
enum eSpecificPlotMode : uint8_t {
    sgNormal, sgHighLowBar, sgHighLowLine, sgHighLowClose, sgOpenHighLowClose, sgBoxPlot
};
enum ePointSize : uint8_t { sgSmallPoints, sgMediumPoints, sgLargePoints, sgMicroPoints };
enum eBestFitDegree : uint8_t { sgDegree2, sgDegree3, sgDegree4 };
enum eCurveGranularity : uint8_t { sgCoarseLines, sgMediumLines, sgFineLines };
enum eAllowDataLabels : uint8_t { sgNoDataLabels, sgDataValues, sgPointLabels, sgDataPointLabels };
enum eAllowZooming : uint8_t { sgNoZooming, sgHorzZooming, sgVertZooming, sgHorzPlusVertZooming };
enum eSymbolFrequency : uint8_t {
    sgTwentyFourPercent, sgTwentyTwoPrecent, sgTwentyPercent, sgEighteenPercent, sgSixteenPercent,
    sgFourteenPercent, sgTwelvePercent, sgTenPercent, sgEightPercent, sgSixPercent
};
enum ePEactions : uint8_t {
    sgReinitAndReset, sgReinitialize, sgResetImage, sgInvalidateImage, sgMaximize, sgCustomize,
    sgExportDialog, sgTextExportDialog, sgPrintDialog, sgColorDialog, sgFontDialog, sgPopupMenu, sgMetaToClip,
    sgMetaToFile, sgBmpToClip, sgBmpToFile, sgOleToClip, sgReinitCustoms, sgPrintGraph, sgUndoZoom, sgReset,
    sgJpegToClip, sgJpegToFile, sgPngToClip, sgPngToFile
};
enum eCursorMode : uint8_t {
    sgNoCursor, sgVertLine, sgCrossHair, sgInvertedRect, sgFloatingY, sgFloatingXY, sgFloatingXOnly,
    sgFloatingYOnly
};
enum eCursorPromptStyle : uint8_t { sgNoPrompt, sgXValue, sgYValue, sgXandYValue };
enum eZoomInterfaceOnly : uint8_t { sgNormalZooming, sgRectangleSelector, sgLineSelector };
enum eDateTimeMode : uint8_t { sgNumericXData, sgVBDateTime, sgDelphiDateTime };
enum ePlottingMethodII : uint8_t {
    sgLine2, sgPoint2, sgPointsPlusBFL2, sgPointsPlusBFC2, sgPointsPlusSpline2, sgSpline2, sgPointsPlusLine2,
    sgStep2, sgRibbon2
};
enum eShowAxis : uint8_t {
    sgGridPlusAxisLabels, sgAxisLabels, sgGridLabels, sgNoLabels, sgAxisLabelsOnly, sgEmpty
};
enum eGridStyle : uint8_t { sgThin, sgThick, sgDot, sgDash, sgPixel };
enum eMultiAxesSeparators : uint8_t {
    sgNoSeparator, sgThinLine, sgMediumLine, sgThickLine, sgThickPlusTicks
};
enum eLegendLocation : uint8_t { sgLegendTop, sgLegendBottom, sgLegendLeft, sgLegendRight };
enum eSpecialScaling : uint8_t { sgNoSpecialScaling, sgFinancialScaling };
enum eHotSpotSize : uint8_t { sgSmallHotSpots, sgMediumHotSpots, sgLargeHotSpots };
enum eDataShadows : uint8_t { sgNo3D, sgWithShadows, sgWithThreeD };
enum eAllowUserInterface : uint8_t { sgNoInterface, sgAllInterface, sgNoKeyboard, sgNoMouse };
enum eMinimumPointSize : uint8_t {
    sgNoMPS, sgSmallMPS, sgMediumMPS, sgLargeMPS, sgMediumSmallMPS, sgMediumLargeMPS
};
enum eTickStyle : uint8_t { sgMatchGridStyle, sgThickTick, sgDotTick, sgDashTick, sgPixelTick, sgThinTick };
enum eZoomStyle : uint8_t { sgFramed, sgRO2NOT };
enum eCursorPromptLocation : uint8_t { sgTopLeft, sgTopRight };
enum eLegendStyle : uint8_t { sgTwoLine, sgOneLine, sgInsideAxis, sgTopOfAxis, sgInsideOverlap };
enum eMultiAxisStyle : uint8_t { sgGroupAxes, sgSeparateAxes };
enum eTAHeaderOrientation : uint8_t { sgHorzHeader, sg90DegHeader, sg270DegHeader };
enum eTALocation : uint8_t {
    sgTopCenterDesk, sgTopLeftDesk, sgLeftCenterDesk, sgBottomLeftDesk, sgBottomCenterDesk, sgBottomRightDesk,
    sgRightCenterDesk, sgTopRightDesk, sgInsideTopCenter, sgInsideTopLeft, sgInsideLeftCenter,
    sgInsideBottomLeft, sgInsideBottomCenter, sgInsideBottomRight, sgInsideRightCenter, sgInsideTopRight,
    sgInsideAxis0, sgInsideAxis1, sgInsideAxis2, sgInsideAxis3, sgInsideAxis4, sgInsideAxis5, sgOutsideAxis0,
    sgOutsideAxis1, sgOutsideAxis2, sgOutsideAxis3, sgOutsideAxis4, sgOutsideAxis5, sgInsideOverlap0,
    sgInsideOverlap1, sgInsideOverlap2, sgInsideOverlap3, sgInsideOverlap4, sgInsideOverlap5
};
enum eTABorders : uint8_t { sgDropShadow, sgSingleLine, sgNoBorder, sgInset };
enum eTAAxisLocation : uint8_t {
    sgTopFullAxis, sgTopLeftAxis, sgTopCenterAxis, sgTopRightAxis, sgBottomFullAxis, sgBottomLeftAxis,
    sgBottomCenterAxis, sgBottomRightAxis
};
enum eShowTickMarks : uint8_t { sgTicksInside, sgTicksOutside, sgTicksHide };
enum eMenuControl : uint8_t { sgHideMenu, sgShowMenu, sgGrayMenu };
enum eCustomMenu : uint8_t { sgShowCustomMenu, sgGrayCustomMenu, sgHideCustomMenu };
enum eCustomMenuState : uint8_t { sgUnchecked, sgChecked };
enum eGradientStyle : uint8_t {
    sgNoGradient, sgVerticalGradient, sgHorizontalGradient, sgLinearBarVertical, sgLinearBarHorizontal,
    sgLinearBarDown, sgLinearBarUp, sgLinearDiagonalDown, sgLinearDiagonlaUp, sgRectangleCross,
    sgRectanglePlus, sgRadialCentered, sgRadialBottomRight, sgRadialTopRight, sgRadialBottomLeft,
    sgRadialTopLeft
};
enum eBitmapStyle : uint8_t {
    sgNoBmp, sgStretchBlt, sgTiledBlt, sgBitBltTopLeft, sgBitBltTopCenter, sgBitBltTopRight,
    sgBitBltBottomLeft, sgBitBltBottomCenter, sgBitBltBottomRight, sgBitBltCenter
};
enum eHideIntersectingText : uint8_t {
    sgShowText, sgHideText, sgPointerTopRight, sgPointerTopLeft, sgPointerBottomLeft, sgPointerBottomRight
};
enum eQuickStyle : uint8_t {
    sgNoStyle, sgLightInset, sgLightShadow, sgLightLine, sgLightNoBorder, sgMedInset, sgMedShadow, sgMedLine,
    sgMedNoBorder, sgDarkInset, sgDarkShadow, sgDarkLine, sgDarkNoBorder
};
enum eTAJustification : uint8_t { sgLeftJustification, sgCenterJustification, sgRightJustification };
enum eCustomMenuLocation : uint8_t { sgTopOfMenu, sgAboveSeparator, sgBelowSeparator, sgBottomOfMenu };
enum eHatchType : uint8_t {
    sgHorizontalHatch, sgVerticalHatch, sgFDiagonalHatch, sgBDiagonalHatch, sgCrossHatch, sgDiagonalCrossHatch
};
enum eYearMonthDayPrompt : uint8_t { sgEnableDateLabel, sgDisableDateLabel };
enum eTimeLabelType : uint8_t { sg12hr_am_pm, sg12hr_no_am_pm, sg24hr };
enum eDayLabelType : uint8_t { sg3CharDay, sg1CharDay, sgNoDay, sgNoDayNumber };
enum eMonthLabelType : uint8_t { sg3CharMonth, sg1CharMonth, sgNoMonth };
enum eYearLabelType : uint8_t { sg4CharYear, sg2CharYear, sgNoYear };
enum ePrintStyleControl : uint8_t { sgNoPrintStyleControl, sgPrintCurrentStyle, sgPrintDefaultMono };
enum eExportTypeDef : uint8_t { sgExportMetafile, sgExportBmp, sgExportJpeg, sgExportPng, sgExportText };
enum eExportDestDef : uint8_t { sgExportToClipboard, sgExportToFile, sgExportToPrinter };
enum eExportSizeDef : uint8_t { sgExportNoSizeOrPixels, sgExportMillimeters, sgExportInches, sgExportPoints };
enum eGraphAnnotMoveable : uint8_t { sgNotMoveable, sgPointerMoveable };
enum eMouseWheelFunction : uint8_t { sgMouseWheelVertScroll, sgMouseWheelHorzScroll, sgMouseWheelDisabled };
enum eTextShadows : uint8_t { sgShadowNoText, sgShadowBoldText, sgShadowAllText };
enum eRenderEngine : uint8_t { sgGdi, sgHybrid, sgGdiPlus, sgGdiTurbo };
enum eAxisBorderType : uint8_t {
    sgAxisDefaultBorder, sgAxisDropShadow, sgAxisThinLine, sgAxisNoBorder, sgAxisInset, sgAxisThickLine,
    sgAxisDotLine, sgAxisDashLine
};
enum eTableGridLines : uint8_t {
    sgTableNoGridLines, sgTableVertGridLines, sgTableHorzGridLines, sgTableVertAndHorzGridLines
};
enum eTAMoveable : uint8_t { sgTAMoveableNone, sgTAMoveableNoHotSpots, sgTAMoveableFull };
enum eAnnotationInFront : uint8_t { sgAifDefault, sgAifBehind, sgAifInFront, sgAifHide };
enum eAxisNumericFormat : uint8_t { sgAnfDefault, sgAnfExpNotation, sgAnfExpNotation3x };
enum eShowMargins : uint8_t { sgShowAnnotations, sgAlwaysShowMarins, sgNeverShowMargins };
enum eZoomLimits : uint8_t {
    sgNoZoomLimits, sgAxisLimits, sgAxisHorizontal, sgAxisVertical, sgAxisShape, sgAxisSquare
};
enum ePrintTechnology : uint8_t { sgPrintGdi, sgPrintGdiPlus };
enum eTextRenderingHint : uint8_t {
    sgTextRenderingDefault, sgSingleBitPerPixelGridFit, sgSingleBitPerPixel, sgAntiAliasGridFit, sgAntiAlias,
    sgClearTypeGridFit
};
enum eEmfType : uint8_t { sgEmfGdi, sgEmfGdiPlus, sgEmfPlusDual, sgPlusOnly };
enum eEmfDC : uint8_t { sgDisplayDpiAdj, sgDisplay, sgPrinter };
enum eFilter2D : uint8_t {
    sgDisableFilter, sgFastestFilter, sgFastFilter, sgOptimumFilter, sgQualityFilter, sgSlowFilter,
    sgSlowestFilter
};
enum eSequentialData : uint8_t { sgAutoSeqData, sgAlwaysSeqData, sgNeverSeqData };
enum eForceGridLines : uint8_t { sgAutoGridLines, sgShowGridLines, sgHideGridLines };
enum eSpecificPlotModeGradient : uint8_t { sgNoSpmGradient, sgBarSpmGradient, sgGlassSpmGradient };
enum eBevelLighting : uint8_t { sgHighLowLights, sgBrightLite, sgMediumLowLights };
enum eGradientBoundary : uint8_t { sgDataGB, sgAxisGB };
enum eBevelStyle : uint8_t {
    sgNoBevel, sgThickSmooth, sgMediumSmooth, sgThinSmooth, sgThickBevel, sgMediumBevel, sgThinBevel
};
enum ePlotGradientStyle : uint8_t {
    sgNoGradientPG, sgVerticalPG, sgVerticalAscentPG, sgHorizontalRightPG, sgHorizontalLeftPG,
    sgLinearBarVerticalPG, sgLinearBarHorizontalPG, sgLinearBarDownPG, sgLinearBarUpPG,
    sgLinearDiagonalDownPG, sgLinearDiagonalUpPG, sgRectangleCrossPG, sgRadialCenteredPG,
    sgRadialBottomRightPG, sgRadialTopRightPG, sgRadialBottomLeftPG, sgRadialTopLefPG
};
enum eSplineBevelStyle : uint8_t {
    sgNoSplineBevel, sgThickSplineBevel, sgMediumSplineBevel, sgThinSplineBevel
};
enum eBubbleGradientStyle : uint8_t { sgNoBubbleGradient, sgRadialBubbleGradient, sgBeveledBubbleGradient };
enum eZoomWindowBorder : uint8_t { sgBorderTypeZWB, sgThinLineZWB, sgNoBorderZWB };
enum eAnnotationZoomWindow : uint8_t { sgGraphOnly, sgGraphAndZoomWindow, sgZoomWindowOnly };
enum eAnnotationHotSpot : uint8_t { sgNoAHS, sgGraphOnlyAHS, sgGraphAndZoomWindowAHS, sgZoomWindowOnlyAHS };
enum eZoomWindowPlottingMethods : uint8_t { sgLineZPM, sgAreaZPM, sgOriginalZPM };
enum TScrollCode : uint8_t {
    scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};

// Three properties hand the engine a code of its own instead of the ordinal. Writing an ordinal
// the table does not hold sends 0; reading a code the table does not hold gives ordinal 0.
int32_t PlottingMethodToCode(int ordinal);
int PlottingMethodFromCode(int32_t code);
int32_t PlottingMethodIIToCode(int ordinal);
int PlottingMethodIIFromCode(int32_t code);
int32_t TALocationToCode(int ordinal);
int TALocationFromCode(int32_t code);
