// Actor text written into records and activity.
//
//   actorText({ who: "olin", device: "desk" })  // "olin@desk"
//   actorText({ who: "olin", device: "cli" })   // "olin/cli"
//   actorText({ who: "rule" })                  // "rule"
import type { Actor } from "../types";

export function actorText(actor: Actor): string {
  if (actor.who !== "olin") return actor.who;
  if (actor.device === "cli") return "olin/cli";
  return `olin@${actor.device || "mac"}`;
}

/** The user and `manual` count as the user (for the outside-change marker). */
export function isUserActor(actor: Actor): boolean {
  return actor.who === "olin" || actor.who === "manual";
}

/** The actor of interface calls: the user on the device named by the `deviceName` preference. */
export function interfaceActor(deviceName: unknown): Actor {
  return { who: "olin", device: typeof deviceName === "string" && deviceName !== "" ? deviceName : "mac" };
}

export const RULE_ACTOR: Actor = Object.freeze({ who: "rule" });
