// Profiling aid: checkVault with every check plugged in, run repeatedly so a CPU profile
// shows where the per-record checks spend their time.
//
//   npx vitest run --config bench/profile.vitest.config.ts bench/profile-check.bench.ts
import { it } from "vitest";
import type { VaultContent } from "../app/store/types";
import { checkVault } from "../app/store/backend/vault-check";
import { installMoneyVaultChecks } from "../app/money/vault-checks";
import { registerNotesChecks } from "../app/notes/register-checks";
import { generateVault } from "./vault-generator";

it("profile checkVault, all checks", () => {
  installMoneyVaultChecks();
  registerNotesChecks();
  const text = JSON.stringify(generateVault({ records: 20_000, seed: 1 }));
  for (let i = 0; i < 15; i++) checkVault(JSON.parse(text) as VaultContent);
});
