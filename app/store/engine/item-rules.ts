// Rules every changed item must keep after an operation.
import { hasFacet } from "../records/facets";
import { OpError } from "./op-error";
import type { VaultRecord } from "../types";

export function checkItemRules(rec: VaultRecord): void {
  if (rec.type !== "item") return;
  if (typeof rec.title !== "string" || rec.title === "") {
    throw new OpError("invalid", "An item needs a title", { field: "title" });
  }
  if (!rec.body && !rec.task && !rec.time && !hasFacet(rec, "reminders")) {
    throw new OpError(
      "invalid",
      `${rec.id} needs a body, task, time or reminder; remove it with item.delete`,
    );
  }
  if (rec.time && rec.task && rec.task.day !== undefined) {
    throw new OpError("invalid", `${rec.id} has a time, so its task can't also hold a day`, { field: "day" });
  }
}
