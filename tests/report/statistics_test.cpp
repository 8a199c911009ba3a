/*
 * Checks the chi-square tail probability, its inverse and the two-column independence test against
 * reference values. The inverse is also fed back into the tail function, so an error in either
 * shows. Inputs that leave nothing to test must give NaN, not a number.
 */
#include "report/analysis/statistics.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlance::report {
namespace {

// Critical values of the chi-square distribution from the printed tables.
TEST(ChiSquare, PValuesMatchTableValues) {
  struct Case {
    double chi2;
    int dof;
    double p;
  };
  // With 2 degrees of freedom the tail is exp(-chi2 / 2), hence exp(-0.25) for 0.5.
  const Case cases[] = {
      {3.841459, 1, 0.05},   {18.307038, 10, 0.05}, {11.344867, 3, 0.01},
      {124.342113, 100, 0.05}, {0.5, 2, std::exp(-0.25)}, {853.9, 799, 0.08696373087896261},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(chi2_p_value(c.chi2, c.dof), c.p, 1e-8 * std::max(1.0, c.p)) << c.chi2 << " with " << c.dof;
  }
}

TEST(ChiSquare, EdgesOfTheRange) {
  EXPECT_EQ(chi2_p_value(0.0, 5), 1.0);
  // A 399-label network stuck far from its minimum: p underflows to zero, no NaN.
  EXPECT_EQ(chi2_p_value(10000.0, 799), 0.0);
  EXPECT_TRUE(std::isnan(chi2_p_value(3.0, 0)));
  EXPECT_TRUE(std::isnan(chi2_p_value(3.0, -2)));
}

TEST(ChiSquare, LimitInvertsThePValue) {
  EXPECT_NEAR(chi2_limit(0.05, 25), 37.65248413348277, 1e-9);
  for (int dof : {1, 4, 50, 808}) {
    // From probability to limit and back must return 0.01.
    EXPECT_NEAR(chi2_p_value(chi2_limit(0.01, dof), dof), 0.01, 1e-12) << dof;
  }
  EXPECT_TRUE(std::isnan(chi2_limit(0.05, 0)));
}

TEST(Independence, PearsonAndCramersV) {
  // scipy.stats.chi2_contingency(..., correction=False)
  const Independence two = pearson_two_columns({{10, 20}, {30, 40}});
  EXPECT_NEAR(two.chi2, 0.7936507936507936, 1e-12);
  EXPECT_EQ(two.dof, 1);
  EXPECT_NEAR(two.p, 0.37299848361348686, 1e-10);
  // Cramér's V with two columns is sqrt(chi2 / N): sqrt(0.79365 / 100) = 0.0891.
  EXPECT_NEAR(two.cramers_v, 0.0890870806374748, 1e-12);

  const Independence three = pearson_two_columns({{10, 20}, {0, 0}, {30, 40}, {5, 25}});
  EXPECT_NEAR(three.chi2, 6.3927793339558034, 1e-12);
  EXPECT_EQ(three.dof, 2);  // the empty row does not count
  EXPECT_NEAR(three.p, 0.04090963508700189, 1e-10);
  EXPECT_NEAR(three.cramers_v, 0.22175487738900776, 1e-12);
}

TEST(Independence, OneClusterAgreesAndAnEmptyHalfCannotBeTested) {
  const Independence one = pearson_two_columns({{7, 3}});
  // One row leaves 0 degrees of freedom, where chi2_p_value gives NaN, yet here the answer must be
  // full agreement.
  EXPECT_EQ(one.p, 1.0);
  EXPECT_EQ(one.cramers_v, 0.0);
  // The second column sums to zero, so its expected counts are zero too.
  const Independence empty_half = pearson_two_columns({{7, 0}, {3, 0}});
  EXPECT_TRUE(std::isnan(empty_half.p));
  EXPECT_TRUE(std::isnan(empty_half.cramers_v));
}

}  // namespace
}  // namespace quorlance::report
