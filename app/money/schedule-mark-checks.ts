// Plugs the recurring-schedule and statement-review-mark checks into the vault
// check, so a vault holding a malformed schedule or mark is refused on opening.
import { registerVaultCheck } from "../store/backend/vault-check-hooks";
import { checkReviewMark } from "./review-marks";
import { checkScheduleRecord } from "./schedules";

let installed = false;

/** Registers the schedule and review-mark checks; later calls do nothing. */
export function installScheduleAndMarkChecks(): void {
  if (installed) return;
  installed = true;
  registerVaultCheck("reviewMark", (record) => checkReviewMark(record));
  registerVaultCheck("schedule", (_property, record) => checkScheduleRecord(record));
}
