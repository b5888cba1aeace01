// The transport's model on its own: the one list of steps with the captions of the menu and the
// buttons, the steps of the three buttons, and the ranges of the slider, speed and pitch.
#include "viewer/playback/transport_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonarod::viewer {
namespace {

// The choices are 500, 1000, 2000, 3000, 5000, 10000, 20000, 30000 and 50000 ms. A group starts
// where the count of digits grows, so separators stand before 1000 (four digits) and 10000 (five).
TEST(StepChoices, TheMenuOffersEachStepOnceInGroupsOfEqualDigitCount) {
  std::vector<std::string> menu;  // the menu as the bar builds it, "|" for a separator
  for (std::size_t i = 0; i < StepChoicesMs.size(); ++i) {
    // The separator goes in before the caption, because the question is whether this item opens a
    // group. Item 0 must answer no, or the menu would begin with a separator.
    if (step_choice_starts_group(i)) menu.push_back("|");
    menu.push_back(step_choice_caption(StepChoicesMs[i]));
  }
  EXPECT_EQ(menu, (std::vector<std::string>{"0.5 s", "|", "1 s", "2 s", "3 s", "5 s", "|", "10 s", "20 s", "30 s",
                                            "50 s"}));
  // The index one past the last choice has to give false rather than compare an entry that does
  // not exist.
  EXPECT_FALSE(step_choice_starts_group(StepChoicesMs.size())) << "past the end";
}

// There is no rounding to the nearest choice: 1500 lies between 1000 and 2000 and still gives
// 50000. A negative step falls through to the last item too, so a caller with the step of a back
// button has to pass its magnitude.
TEST(StepChoices, TheCheckedItemIsTheEqualChoiceOrTheLast) {
  struct Case {
    int ms, item;
  };
  for (const Case& c : {Case{500, 500}, Case{1000, 1000}, Case{3000, 3000}, Case{5000, 5000}, Case{30000, 30000},
                        Case{50000, 50000}, Case{1500, 50000}, Case{0, 50000}, Case{499, 50000},
                        Case{-5000, 50000}, Case{600000, 50000}}) {
    EXPECT_EQ(step_menu_item(c.ms), c.item) << c.ms;
  }
  // Goes over the list itself, so a choice added later is checked without a new row in the table
  // above.
  for (int ms : StepChoicesMs) EXPECT_EQ(step_menu_item(ms), ms);
}

// Whole seconds come from dropping the remainder toward zero: 1500 ms shows 1 and -2999 ms shows
// -2, not -3. The half second is the one caption here with a decimal.
TEST(StepButtonCaption, SignOfTheButtonAndTruncatedSecondsOfItsStep) {
  struct Case {
    TransportStep step;
    int step_ms;
    const char* caption;
  };
  for (const Case& c : {Case{TransportStep::Forward, 5000, "+5 s"}, Case{TransportStep::Forward, 500, "+0.5 s"},
                        Case{TransportStep::Forward, 1500, "+1 s"}, Case{TransportStep::Forward, 50000, "+50 s"},
                        Case{TransportStep::Back, -5000, "-5 s"}, Case{TransportStep::Back, -20000, "-20 s"},
                        Case{TransportStep::SecondBack, -500, "-0.5 s"},
                        Case{TransportStep::SecondBack, -2999, "-2 s"}}) {
    EXPECT_EQ(step_button_caption(c.step, c.step_ms), c.caption) << c.step_ms;
  }
}

// The back steps are stored negative, so a step can be added to a position without asking which
// button it came from.
TEST(TransportModel, StartsWithTheUsualStepsNothingEnabledAndTheStartPosition) {
  const TransportModel model;
  EXPECT_EQ(model.step_ms(TransportStep::Forward), 5000);
  EXPECT_EQ(model.step_ms(TransportStep::Back), -5000);
  EXPECT_EQ(model.step_ms(TransportStep::SecondBack), -500);
  EXPECT_EQ(model.step_caption(TransportStep::Forward), "+5 s");
  EXPECT_EQ(model.step_caption(TransportStep::Back), "-5 s");
  EXPECT_EQ(model.step_caption(TransportStep::SecondBack), "-0.5 s");
  EXPECT_FALSE(model.controls_enabled());
  EXPECT_EQ(model.slider_position(), 0);
  EXPECT_EQ(model.time_text(), "0.0 s");
  EXPECT_EQ(model.caption(), "SonaroD");
  EXPECT_EQ(model.speed_percent(), 100);
  EXPECT_EQ(model.semitones(), 0);
}

// A menu choice is unsigned: the forward button steps forward, the back buttons back; a step from
// the settings file is taken as it is. The caption always follows the step.
TEST(TransportModel, StepsFromTheMenuTakeTheButtonsDirectionAndCaptionsFollow) {
  struct Case {
    TransportStep step;
    bool from_menu;
    int ms;
    int step_ms;
    const char* caption;
  };
  // One model runs through the whole table, so the steps pile up: Back is -3000 after the first
  // row and -10000 after the last. Each row must therefore compare with the state just before it,
  // not with the defaults.
  TransportModel model;
  for (const Case& c : {Case{TransportStep::Back, true, 3000, -3000, "-3 s"},
                        Case{TransportStep::Forward, true, 500, 500, "+0.5 s"},
                        Case{TransportStep::SecondBack, true, 50000, -50000, "-50 s"},
                        Case{TransportStep::Forward, false, 1500, 1500, "+1 s"},
                        Case{TransportStep::Back, false, -10000, -10000, "-10 s"}}) {
    const TransportModel before = model;
    if (c.from_menu) {
      // Takes the magnitude from the menu and gives it the button's sign: 3000 chosen for Back is
      // stored as -3000.
      model.choose_step(c.step, c.ms);
    } else {
      // Here the sign must already be in the value, as in -10000 for Back.
      model.set_step_ms(c.step, c.ms);
    }
    EXPECT_EQ(model.step_ms(c.step), c.step_ms) << c.ms;
    EXPECT_EQ(model.step_caption(c.step), c.caption) << c.ms;
    for (TransportStep other : TransportSteps) {
      if (other == c.step) continue;
      EXPECT_EQ(model.step_ms(other), before.step_ms(other)) << "only the chosen button changes";
      EXPECT_EQ(model.step_caption(other), before.step_caption(other));
    }
  }
}

// Switching on and then off on the same model shows that the controls do not merely keep their
// first state.
TEST(TransportModel, EveryControlFollowsTheEnabledState) {
  TransportModel model;
  for (bool enabled : {true, false}) {
    model.set_controls_enabled(enabled);
    for (TransportControl control :
         {TransportControl::Play, TransportControl::Stop, TransportControl::Pause, TransportControl::Forward,
          TransportControl::Back, TransportControl::SecondBack, TransportControl::Slider}) {
      EXPECT_EQ(model.control_enabled(control), enabled) << static_cast<int>(control);
    }
  }
}

// Values outside a range are moved to its nearer end and not refused: the slider keeps 0 to 200,
// speed 25 to 200 percent, pitch -12 to 12 semitones. Speed and pitch are limited separately, so
// 24 and 13 become 25 and 12.
TEST(TransportModel, SliderSpeedAndPitchStayInTheirRanges) {
  TransportModel model;
  struct SliderCase {
    int set, kept;
  };
  for (const SliderCase& c : {SliderCase{0, 0}, SliderCase{137, 137}, SliderCase{200, 200}, SliderCase{201, 200},
                              SliderCase{-1, 0}}) {
    model.set_slider_position(c.set);
    EXPECT_EQ(model.slider_position(), c.kept) << c.set;
  }
  struct RateCase {
    int speed, semitones, kept_speed, kept_semitones;
  };
  for (const RateCase& c : {RateCase{75, -3, 75, -3}, RateCase{24, 13, 25, 12}, RateCase{201, -13, 200, -12},
                            RateCase{200, 12, 200, 12}, RateCase{25, -12, 25, -12}}) {
    model.set_rate(c.speed, c.semitones);
    EXPECT_EQ(model.speed_percent(), c.kept_speed) << c.speed;
    EXPECT_EQ(model.semitones(), c.kept_semitones) << c.semitones;
  }
}

}  // namespace
}  // namespace sonarod::viewer
