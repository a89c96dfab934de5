// The ledger's sections of the settings page, drawn by the workspace inside the vault's
// settings page because they read and write the workspace's runtime.
import { CurrenciesSection } from "./CurrenciesSection";
import { RegionSection } from "./RegionSection";

export function LedgerSettings() {
  return (
    <>
      <CurrenciesSection />
      <RegionSection />
    </>
  );
}
