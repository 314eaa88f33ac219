// The catalogue, above core.
