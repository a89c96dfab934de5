// Screens a first paint of the money page never shows (the finance screens, the CSV
// review) load as their own chunks, so unlocking reaches the overview sooner. The page
// asks for them once the window is idle, so a later switch finds them loaded.
import { lazy, Suspense, type ReactNode } from "react";

const accountsScreen = () => import("../finance/AccountsScreen");
const forecastScreen = () => import("../finance/ForecastScreen");
const rulesScreen = () => import("../finance/RulesScreen");
const recurringScreen = () => import("../finance/RecurringScreen");
const csvReview = () => import("../csv-review/CsvReviewPanel");
const reportsView = () => import("../reports/ReportsView");

export const AccountsScreen = lazy(() => accountsScreen().then((m) => ({ default: m.AccountsScreen })));
export const ForecastScreen = lazy(() => forecastScreen().then((m) => ({ default: m.ForecastScreen })));
export const RulesScreen = lazy(() => rulesScreen().then((m) => ({ default: m.RulesScreen })));
export const RecurringScreen = lazy(() => recurringScreen().then((m) => ({ default: m.RecurringScreen })));
export const ReportsView = lazy(() => reportsView().then((m) => ({ default: m.ReportsView })));
export const CsvReviewPanel = lazy(() => csvReview().then((m) => ({ default: m.CsvReviewPanel })));

/** Starts loading every lazy screen; each chunk is fetched once. */
export function preloadScreens(): void {
  void accountsScreen();
  void forecastScreen();
  void rulesScreen();
  void recurringScreen();
  void csvReview();
  void reportsView();
}

/** Holds a lazy screen's place until its chunk is in (at most a moment, usually never). */
export function LazyScreen({ children }: { children: ReactNode }) {
  return (
    <Suspense
      fallback={
        <p className="mp-placeholder" role="status" data-loading="">
          Loading…
        </p>
      }
    >
      {children}
    </Suspense>
  );
}
