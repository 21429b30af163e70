// The spine: to be written.
